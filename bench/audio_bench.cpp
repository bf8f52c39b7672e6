// Cost of the sound players: building the clip table when a player is created (with the clips
// read from their files, as for the first player of a process, and with the asset cache holding
// them already), an effect by name (a lookup plus one short-lived object with its source), and
// setting the loop volume.
#include <cstdlib>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "audio/sound_player.h"
#include "platform/engine/engine.h"
#include "platform/prefs/memory_store.h"

namespace {

using namespace minihub;

struct AudioBench {
  MemoryStore store;
  std::unique_ptr<Engine> engine;
  SoundPlayer* player = nullptr;

  AudioBench() {
    EngineOptions options;
    options.store = &store;
    const char* content = std::getenv("MINIHUB_CONTENT");
    options.contentDir = content != nullptr ? content : MINIHUB_SOURCE_CONTENT;
    engine = std::make_unique<Engine>(std::move(options));
    engine->scenes().Register("sound", [this](Scene& scene) {
      SceneObject& o = scene.CreateObject("Sound");
      AudioSource& loop = o.AddComponent<AudioSource>();
      player = &o.AddComponent<SoundPlayer>([&](SoundPlayer& p) { p.loopSoundSource = loop; });
    });
    engine->scenes().LoadScene("sound");
    engine->Step(1.0 / 60);
  }
};

// The first player of a process: every clip of the sound folder is read from its file (the
// files themselves are in the system's page cache after the first iteration).
void BM_SoundPlayerCreation_ColdClipCache(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    {
      MemoryStore store;
      EngineOptions options;
      options.store = &store;
      const char* content = std::getenv("MINIHUB_CONTENT");
      options.contentDir = content != nullptr ? content : MINIHUB_SOURCE_CONTENT;
      Engine engine(std::move(options));
      engine.scenes().Register("empty", [](Scene&) {});
      engine.scenes().LoadScene("empty");
      SceneObject& o = CreateObject("Sound");
      state.ResumeTiming();
      benchmark::DoNotOptimize(o.AddComponent<SoundPlayer>().sounds.size());
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SoundPlayerCreation_ColdClipCache)->Unit(benchmark::kMicrosecond);

// Another player once the clips are in the asset cache.
void BM_SoundPlayerCreation_WarmClipCache(benchmark::State& state) {
  AudioBench bench;
  for (auto _ : state) {
    SceneObject& o = CreateObject("Another");
    benchmark::DoNotOptimize(o.AddComponent<SoundPlayer>().sounds.size());
    state.PauseTiming();
    Destroy(o);
    bench.engine->Step(1.0 / 60);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SoundPlayerCreation_WarmClipCache);

void BM_PlaySoundByName(benchmark::State& state) {
  AudioBench bench;
  int played = 0;
  for (auto _ : state) {
    bench.player->PlaySound("deny", 1.0f);
    if (++played % 256 == 0) {
      // Let the effects' objects expire so the scene does not grow without bound.
      state.PauseTiming();
      bench.engine->StepSeconds(3, 0.5);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_PlaySoundByName);

void BM_SetLoopVolume(benchmark::State& state) {
  AudioBench bench;
  AudioClipRef slime = bench.player->FindClip("slime_loop");
  for (int i = 0; i < state.range(0); i++)
    bench.player->PlayLoopSound(slime, 0, "loop" + std::to_string(i));
  float volume = 0;
  for (auto _ : state) {
    bench.player->SetLoopVolume(volume);
    volume = volume < 1 ? volume + 0.01f : 0;
  }
}
BENCHMARK(BM_SetLoopVolume)->Arg(0)->Arg(16);

}  // namespace
