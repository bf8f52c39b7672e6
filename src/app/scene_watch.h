// SceneWatch: the running scene reloads when one of its files changes on disk (--watch).
//
//   SceneWatch watch(contentDir, [&](std::string_view line) { Print(line); });
//   ...between frames, on the frame thread:
//   watch.Poll(engine);
//
// A scene's files are its scene file, the prefabs it places (and those they place), and the
// data files the app has asked for. When any of them changes, the data read from it is
// forgotten and the scene is loaded again at once: "[watch] reloaded NAME (FILE changed)". A
// file that does not load (bad JSON, an unknown field, a missing prefab) keeps the running
// scene; the loader's errors are in the log, every one of them (printed by the watch itself
// while the log is hidden), and the transcript says "[watch] NAME not reloaded (FILE changed):
// it has errors, listed above; the running scene stays". Fixing the file reloads it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/assets/file_watcher.h"

namespace minihub {

class Engine;

class SceneWatch {
 public:
  using Output = std::function<void(std::string_view line)>;
  // Whether the app's log lines reach the output (a session's `log off` hides them).
  using LogShown = std::function<bool()>;

  SceneWatch(
      std::filesystem::path contentDir, Output output,
      std::unique_ptr<FileWatcher> watcher = FileWatcher::Create(),
      LogShown logShown = [] { return true; });

  // Follows the running scene (another scene, a reload) and reloads it on a change.
  void Poll(Engine& engine);
  // A new app process: what was followed belongs to the old one.
  void Reset();

  // The prefabs a scene file places, directly or through other prefabs, as files (present or
  // not); unreadable files add nothing.
  static std::set<std::filesystem::path> PrefabFiles(const std::filesystem::path& sceneFile);

 private:
  void Follow(Engine& engine);
  void WatchData(Engine& engine);
  std::string ContentPath(const std::filesystem::path& file) const;

  std::filesystem::path contentDir_;
  Output output_;
  std::unique_ptr<FileWatcher> watcher_;
  LogShown logShown_;
  const void* scene_ = nullptr;  // the scene being followed, by identity
  std::string sceneName_;
  bool fromFile_ = false;  // a built-in scene has no files to watch
  std::set<std::string> watchedData_;
};

}  // namespace minihub
