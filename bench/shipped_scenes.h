// The shipped scenes (content/scenes/*.json), each run as the program runs it: the session
// runner's app process on a store file of its own, started in that scene and left to settle.
// Benchmarks over "every shipped scene" register one case per name, so a new scene file is
// measured without touching bench/.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/runner.h"

namespace minihub::bench {

inline std::filesystem::path ContentDir() {
  const char* content = std::getenv("MINIHUB_CONTENT");
  return content ? std::filesystem::path(content) : std::filesystem::path(MINIHUB_SOURCE_CONTENT);
}

inline std::vector<std::string> ShippedScenes() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ContentDir() / "scenes", error))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class SceneRun {
 public:
  static constexpr double kSettleSeconds = 5;

  // onProcessStart: what a host adds to the app process (the window's services).
  explicit SceneRun(const std::string& scene, std::function<void(Engine&)> onProcessStart = {}) {
    folder_ = std::filesystem::temp_directory_path() /
              ("minihub-scene-run-" + std::to_string(::getpid()) + "-" + scene);
    std::filesystem::remove_all(folder_);
    RunnerConfig config;
    config.contentDir = ContentDir();
    config.storeFile = folder_ / "prefs.db";
    config.scene = scene;
    config.clock = "2027-01-04T12:00:00Z";
    config.onProcessStart = std::move(onProcessStart);
    runner_ = std::make_unique<Runner>(std::move(config), [](std::string_view) {});
    ok_ = runner_->Start();
    if (ok_) runner_->RunSeconds(kSettleSeconds);
  }
  ~SceneRun() {
    runner_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  SceneRun(const SceneRun&) = delete;
  SceneRun& operator=(const SceneRun&) = delete;

  bool ok() const { return ok_; }
  Runner& runner() { return *runner_; }
  Engine& engine() { return runner_->engine(); }

 private:
  std::filesystem::path folder_;
  std::unique_ptr<Runner> runner_;
  bool ok_ = false;
};

}  // namespace minihub::bench
