#include "app/scene_watch.h"

#include <optional>
#include <vector>

#include "platform/assets/asset_database.h"
#include "platform/assets/json_document.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace minihub {

SceneWatch::SceneWatch(std::filesystem::path contentDir, Output output,
                       std::unique_ptr<FileWatcher> watcher, LogShown logShown)
    : contentDir_(std::move(contentDir)),
      output_(std::move(output)),
      watcher_(std::move(watcher)),
      logShown_(std::move(logShown)) {}

void SceneWatch::Reset() {
  watcher_->UnwatchAll();
  watchedData_.clear();
  scene_ = nullptr;
  sceneName_.clear();
  fromFile_ = false;
}

std::string SceneWatch::ContentPath(const std::filesystem::path& file) const {
  std::filesystem::path relative = file.lexically_relative(contentDir_);
  return (relative.empty() ? file : relative).generic_string();
}

void SceneWatch::Follow(Engine& engine) {
  Scene& scene = engine.scenes().current();
  // A scene file that is gone for now (deleted, or between the two steps of an editor's
  // rename-and-replace) is still the scene's: it is watched until it comes back.
  const bool hadFile = fromFile_ && sceneName_ == scene.name();
  Reset();
  scene_ = &scene;
  sceneName_ = scene.name();
  std::filesystem::path file = contentDir_ / "scenes" / (sceneName_ + ".json");
  std::error_code error;
  fromFile_ = !sceneName_.empty() && (hadFile || std::filesystem::exists(file, error));
  if (!fromFile_) return;
  watcher_->Watch(file);
  for (const std::filesystem::path& prefab : PrefabFiles(file)) watcher_->Watch(prefab);
}

void SceneWatch::WatchData(Engine& engine) {
  for (const std::string& path : engine.assets().DataPaths()) {
    if (!watchedData_.insert(path).second) continue;
    watcher_->Watch(contentDir_ / path);
  }
}

void SceneWatch::Poll(Engine& engine) {
  Scene& running = engine.scenes().current();
  if (&running != scene_ || running.name() != sceneName_) Follow(engine);
  if (!fromFile_) return;
  WatchData(engine);
  std::vector<std::filesystem::path> changed = watcher_->Poll();
  if (changed.empty()) return;

  std::string files;
  for (const std::filesystem::path& file : changed) {
    std::string path = ContentPath(file);
    if (watchedData_.count(path) != 0) engine.assets().Forget(path);
    files += (files.empty() ? "" : ", ") + path;
  }
  // Between frames a load replaces the scene at once; a scene that does not build leaves the
  // running one in place.
  std::optional<LogCapture> errors;
  if (!logShown_()) errors.emplace();  // the loader's errors, which the hidden log would lose
  engine.scenes().LoadScene(sceneName_);
  std::string name = sceneName_;
  if (&engine.scenes().current() != &running) {
    output_("[watch] reloaded " + name + " (" + files + " changed)");
  } else {
    if (errors)
      for (const std::string& error : errors->Texts(LogLevel::Error)) output_("[error] " + error);
    output_("[watch] " + name + " not reloaded (" + files +
            " changed): it has errors, listed above; the running scene stays");
  }
  // What the scene places may have changed too, whether or not it loaded.
  Follow(engine);
}

std::set<std::filesystem::path> SceneWatch::PrefabFiles(const std::filesystem::path& sceneFile) {
  std::filesystem::path prefabDir = sceneFile.parent_path().parent_path() / "prefabs";
  std::set<std::filesystem::path> prefabs;
  std::vector<std::filesystem::path> toRead{sceneFile};
  while (!toRead.empty()) {
    std::filesystem::path file = std::move(toRead.back());
    toRead.pop_back();
    std::optional<JsonDocument> doc;
    try {
      doc.emplace(JsonDocument::ReadFile(file, file.filename().string()));
    } catch (const ContentError&) {
      continue;  // the loader says what is wrong with it
    }
    // Every "prefab" member anywhere in the file, without recursing on the input.
    std::vector<const Json*> values{&doc->root()};
    while (!values.empty()) {
      const Json& value = *values.back();
      values.pop_back();
      if (value.is_array()) {
        for (const Json& item : value) values.push_back(&item);
      } else if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
          if (key == "prefab" && member.is_string()) {
            std::string name = member.get<std::string>();
            // Names only: the loader refuses a path, and nothing outside the folder is watched.
            if (name.empty() || name.find_first_of("/\\") != std::string::npos || name == "." ||
                name == "..")
              continue;
            std::filesystem::path prefab = prefabDir / (name + ".json");
            if (prefabs.insert(prefab).second) toRead.push_back(prefab);
          } else {
            values.push_back(&member);
          }
        }
      }
    }
  }
  return prefabs;
}

}  // namespace minihub
