// Cost of the economy's hot paths: a balance change with its durable store write, one frame of
// the counting balance display while it moves and while it rests (no text at rest), and a whole
// engine frame of the shipped economy scene.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "economy/rewarded_video_controller.h"
#include "platform/assets/scene_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/prefs/memory_store.h"
#include "platform/prefs/sqlite_store.h"
#include "platform/ui/label.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "minihub-economy-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The objects and components under the scene's roots.
void CountTree(const SceneObject& object, int& objects, int& components) {
  objects++;
  components += static_cast<int>(object.components().size());
  for (const SceneObject* child : object.children()) CountTree(*child, objects, components);
}

// An engine running a scene with one controller and its balance label.
struct EconomyScene {
  static EngineOptions Options(KeyValueStore& store) {
    EngineOptions options;
    options.store = &store;
    return options;
  }
  explicit EconomyScene(KeyValueStore& store) : engine(Options(store)) {
    engine.scenes().Register("economy", [](Scene& s) {
      Label& coins = s.CreateObject("Coins").AddComponent<Label>();
      s.CreateObject("Economy").AddComponent<RewardedVideoController>(
          [&](RewardedVideoController& c) { c.currencyLabel = coins; });
    });
    engine.scenes().LoadScene("economy");
    engine.Step(1.0 / 60);
    controller = RewardedVideoController::Instance.get();
  }
  Engine engine;
  RewardedVideoController* controller = nullptr;
};

void BM_AddCurrency_SqliteStore(benchmark::State& state) {
  TempDir dir;
  SqliteStore store(dir.path() / "prefs.db");
  EconomyScene scene(store);
  int32_t value = 1;
  for (auto _ : state) {
    scene.controller->AddCurrency(value, false, false);
    value = -value;  // keeps the balance near zero
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AddCurrency_SqliteStore)->UseRealTime();

void BM_AddCurrency_MemoryStore(benchmark::State& state) {
  MemoryStore store;
  EconomyScene scene(store);
  int32_t value = 1;
  for (auto _ : state) {
    scene.controller->AddCurrency(value, false, false);
    value = -value;
  }
}
BENCHMARK(BM_AddCurrency_MemoryStore);

// One frame's counting step with the display 5000 coins behind the balance: the display moves
// and the label gets a new text.
void BM_CountingDisplay_Moving(benchmark::State& state) {
  MemoryStore store;
  EconomyScene scene(store);
  RewardedVideoController& c = *scene.controller;
  c.currency = 1000000;
  for (auto _ : state) {
    c.showedCurrencyValue = 995000;
    c.UpdateCurrencyUI();
    benchmark::DoNotOptimize(c.showedCurrencyValue);
  }
}
BENCHMARK(BM_CountingDisplay_Moving);

// The same with the display on the balance: it returns at once and writes no text.
void BM_CountingDisplay_AtRest(benchmark::State& state) {
  MemoryStore store;
  EconomyScene scene(store);
  RewardedVideoController& c = *scene.controller;
  c.showedCurrencyValue = static_cast<float>(c.currency);
  for (auto _ : state) {
    c.UpdateCurrencyUI();
    benchmark::DoNotOptimize(c.showedCurrencyValue);
  }
}
BENCHMARK(BM_CountingDisplay_AtRest);

// A whole engine frame of the shipped economy scene (content/scenes/economy.json: the shop's
// items and their lock dialogs, the balance, chests, the rewarded-video button), once it has
// settled.
void BM_EconomyFrame_ShippedScene(benchmark::State& state) {
  MemoryStore store;
  EngineOptions options;
  options.store = &store;
  const char* content = std::getenv("MINIHUB_CONTENT");
  options.contentDir = content != nullptr ? content : MINIHUB_SOURCE_CONTENT;
  Engine engine(std::move(options));
  SceneFiles::Install(engine.scenes(), engine.contentDir() / "scenes");
  engine.scenes().LoadScene("economy");
  engine.StepSeconds(1, 1.0 / 60);
  if (RewardedVideoController::Instance.get() == nullptr) {
    state.SkipWithError("the economy scene did not load");
    return;
  }
  for (auto _ : state) engine.Step(1.0 / 60);
  int objects = 0, components = 0;
  for (const SceneObject* root : engine.scenes().current().roots())
    CountTree(*root, objects, components);
  state.counters["objects"] = objects;
  state.counters["components"] = components;
}
BENCHMARK(BM_EconomyFrame_ShippedScene)->Unit(benchmark::kMicrosecond);

// The same frame of a scene that holds only the controller and its label, for scale: what the
// shipped scene's other objects add.
void BM_EconomyFrame_ControllerOnly(benchmark::State& state) {
  MemoryStore store;
  EconomyScene scene(store);
  for (auto _ : state) scene.engine.Step(1.0 / 60);
}
BENCHMARK(BM_EconomyFrame_ControllerOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace minihub
