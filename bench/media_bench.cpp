// Cost of the media paths the sound players lean on: reading a resource folder of sounds
// (once per player creation), starting a one-shot, and asking what sounds now.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/assets/asset_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"
#include "platform/prefs/memory_store.h"

namespace {

using namespace minihub;

std::filesystem::path ContentDir() {
  const char* content = std::getenv("MINIHUB_CONTENT");
  return content != nullptr ? content : MINIHUB_SOURCE_CONTENT;
}

EngineOptions Options(MemoryStore& store) {
  EngineOptions options;
  options.store = &store;
  options.contentDir = ContentDir();
  return options;
}

// A fresh database each time, so every file is opened and read.
void BM_LoadSoundFolderCold(benchmark::State& state) {
  MemoryStore store;
  Engine engine(Options(store));
  size_t clips = 0;
  for (auto _ : state) {
    AssetDatabase assets(ContentDir());
    clips = assets.LoadAllAudioClips("Resources/Sounds").size();
    benchmark::DoNotOptimize(clips);
  }
  state.counters["clips"] = static_cast<double>(clips);
}
BENCHMARK(BM_LoadSoundFolderCold);

// One one-shot on one of `range(0)` sources, then the question of what sounds now.
void BM_PlayOneShotAndNowPlaying(benchmark::State& state) {
  MemoryStore store;
  Engine engine(Options(store));
  std::vector<AudioSource*> sources;
  engine.scenes().Register("bench", [&](Scene& scene) {
    for (int64_t i = 0; i < state.range(0); i++)
      sources.push_back(
          &scene.CreateObject("Source" + std::to_string(i)).AddComponent<AudioSource>());
  });
  engine.scenes().LoadScene("bench");
  engine.Step(1.0 / 60);
  AudioClipRef clip = MakeAudioClip("deny", 0.25f);
  size_t next = 0;
  for (auto _ : state) {
    sources[next]->PlayOneShot(clip);
    next = (next + 1) % sources.size();
    benchmark::DoNotOptimize(AudioMixer::Current().NowPlaying().size());
    engine.Step(1.0 / 60);
  }
}
BENCHMARK(BM_PlayOneShotAndNowPlaying)->Arg(1)->Arg(16)->Arg(128);

}  // namespace
