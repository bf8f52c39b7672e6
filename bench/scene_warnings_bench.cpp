// Loading a scene whose prefab repeats one warning many times: a prefab of 181 children of one
// name, placed 240 times (43,200 duplicate-name warnings in all). The figures: the time of
// LoadScene and the log it writes (log_bytes as the console prints it, warning_lines), with a
// file sink on /dev/null flushing each line as the app's log file does.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/assets/scene_file.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/memory_store.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;

constexpr int kChildren = 181;
constexpr int kPlacements = 240;

class CountingSink : public LogSink {
 public:
  void Write(LogLevel level, std::string_view text) override {
    bytes += 3 + LogLevelName(level).size() + text.size();  // "[level] text\n"
    if (level == LogLevel::Warning) warnings++;
  }
  int64_t bytes = 0;
  int64_t warnings = 0;
};

class RepeatedWarnings {
 public:
  RepeatedWarnings() {
    dir_ = fs::temp_directory_path() / ("minihub-warnings-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "scenes");
    fs::create_directories(dir_ / "prefabs");
    std::string prefab = R"({"name": "Row", "children": [)";
    for (int i = 0; i < kChildren; i++)
      prefab += std::string(i > 0 ? "," : "") + "\n  {\"name\": \"Cell\", \"position\": [" +
                std::to_string(i) + ", 0]}";
    std::ofstream(dir_ / "prefabs" / "Row.json") << prefab << "]}\n";
    std::string scene = R"({"objects": [{"name": "Grid", "children": [)";
    for (int i = 0; i < kPlacements; i++)
      scene += std::string(i > 0 ? "," : "") + "\n  {\"prefab\": \"Row\", \"name\": \"Row" +
               std::to_string(i) + "\"}";
    std::ofstream(dir_ / "scenes" / "grid.json") << scene << "]}]}\n";
  }
  ~RepeatedWarnings() {
    std::error_code error;
    fs::remove_all(dir_, error);
  }
  fs::path scenes() const { return dir_ / "scenes"; }

 private:
  fs::path dir_;
};

void BM_SceneLoadWithRepeatedWarnings(benchmark::State& state) {
  static RepeatedWarnings files;
  CountingSink counted;
  FileSink file("/dev/null");
  for (auto _ : state) {
    state.PauseTiming();
    MemoryStore store;
    EngineOptions options;
    options.store = &store;
    auto engine = std::make_unique<Engine>(std::move(options));
    SceneFiles::Install(engine->scenes(), files.scenes());
    counted.bytes = counted.warnings = 0;
    Log::AddSink(&counted);
    Log::AddSink(&file);
    state.ResumeTiming();
    engine->scenes().LoadScene("grid");
    state.PauseTiming();
    Log::RemoveSink(&file);
    Log::RemoveSink(&counted);
    bool loaded = engine->scenes().current().name() == "grid";
    engine.reset();
    state.ResumeTiming();
    if (!loaded) {
      state.SkipWithError("the scene did not load");
      break;
    }
  }
  state.counters["log_bytes"] = static_cast<double>(counted.bytes);
  state.counters["warning_lines"] = static_cast<double>(counted.warnings);
}
BENCHMARK(BM_SceneLoadWithRepeatedWarnings)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace minihub
