// Loading a scene file: the shipped economy scene (13 lock items), and the same scene grown to
// 50, 200, 1,000 and 4,000 items by copies of one of its items (each a placed prefab, with
// references into its own parts). Each load is a fresh app process, so the clips' lengths are
// read as at start-up; the time counted is LoadScene alone: reading, building, references and the
// creation callbacks. Counters: us_per_item (the load's time over its items) and teardown_ms,
// the time the engine's end takes to destroy the scene again (not in the load's time).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/assets/scene_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/prefs/memory_store.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

Json* Child(Json& object, const std::string& name) {
  for (Json& child : object["children"])
    if (child["name"] == name) return &child;
  return nullptr;
}

// A scenes folder of its own beside the shipped content: economy_<items>.json for each size.
class GrownScenes {
 public:
  GrownScenes() {
    dir_ = fs::temp_directory_path() / ("minihub-scene-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "scenes");
    // The prefabs are copied: a link out of the folder is refused, as the web view would.
    if (fs::exists(fs::path(MINIHUB_SOURCE_CONTENT) / "prefabs"))
      fs::copy(fs::path(MINIHUB_SOURCE_CONTENT) / "prefabs", dir_ / "prefabs",
               fs::copy_options::recursive);
    std::string shipped = ReadText(fs::path(MINIHUB_SOURCE_CONTENT) / "scenes/economy.json");
    for (int items : {13, 50, 200, 1000, 4000}) {
      Json scene = Json::parse(shipped);
      Json* games = nullptr;
      for (Json& root : scene["objects"])
        if (root["name"] == "Items") games = Child(root, "Games");
      if (games == nullptr) continue;
      Json* model = Child(*games, "Game1");
      if (model == nullptr) continue;
      std::string modelText = model->dump();
      for (int i = 13; i < items; i++) {
        std::string copy = modelText;
        std::string name = "Copy" + std::to_string(i);
        ReplaceAll(copy, "Items/Games/Game1/", "Items/Games/" + name + "/");
        ReplaceAll(copy, "\"Items/Games/Game1\"", "\"Items/Games/" + name + "\"");
        Json item = Json::parse(copy);
        item["name"] = name;
        (*games)["children"].push_back(std::move(item));
      }
      std::ofstream(dir_ / "scenes" / ("economy_" + std::to_string(items) + ".json"))
          << scene.dump(2);
    }
  }
  ~GrownScenes() {
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  fs::path scenes() const { return dir_ / "scenes"; }
  int64_t Bytes(int items) const {
    std::error_code error;
    auto size = fs::file_size(scenes() / ("economy_" + std::to_string(items) + ".json"), error);
    return error ? 0 : static_cast<int64_t>(size);
  }

 private:
  fs::path dir_;
};

void BM_SceneLoad(benchmark::State& state) {
  static GrownScenes grown;
  const int items = static_cast<int>(state.range(0));
  const std::string name = "economy_" + std::to_string(items);
  LogCapture log;
  double teardownSeconds = 0;
  int64_t loads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    {
      MemoryStore store;
      EngineOptions options;
      options.store = &store;
      options.contentDir = MINIHUB_SOURCE_CONTENT;
      auto engine = std::make_unique<Engine>(std::move(options));
      SceneFiles::Install(engine->scenes(), grown.scenes());
      log.Clear();
      state.ResumeTiming();
      engine->scenes().LoadScene(name);
      state.PauseTiming();
      if (engine->scenes().current().name() != name) {
        std::string why =
            log.Texts(LogLevel::Error).empty() ? "not loaded" : log.Texts(LogLevel::Error)[0];
        state.SkipWithError(why.c_str());
        break;
      }
      const auto start = std::chrono::steady_clock::now();
      engine.reset();
      teardownSeconds +=
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ++loads;
    }
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(grown.Bytes(items));
  state.counters["us_per_item"] =
      benchmark::Counter(static_cast<double>(loads) * items,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (loads > 0)
    state.counters["teardown_ms"] = teardownSeconds * 1000 / static_cast<double>(loads);
  state.SetComplexityN(items);
}
BENCHMARK(BM_SceneLoad)
    ->Arg(13)
    ->Arg(50)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace
}  // namespace minihub
