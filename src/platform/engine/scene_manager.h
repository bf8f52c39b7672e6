// SceneManager: the registry of scenes by name and the loading of one in place of the current.
//
//   engine.scenes().Register("menu", [](Scene& scene) {
//     scene.CreateObject("Controller").AddComponent<RewardedVideoController>();
//   });
//   engine.scenes().LoadScene("menu");          // between frames: at once; in a frame: at its end
//   auto op = engine.scenes().LoadSceneAsync("game");   // co_await op, or test op->isDone()
//   if (op->failed()) Log::Warning(op->error());
//
// A background load of a scene that has a preparation (a scene file: see SetScenePreparer)
// reads and parses its file on a worker while frames run; the scene is built on the frame
// thread when the load is done.
//
// One load is pending at a time: a later request (plain or background) replaces an earlier one
// that has not been carried out yet, so the earlier scene is never built. A load asked for while
// a scene is being replaced (from OnCreated or OnEnabled of the new scene) waits for the end of
// the next frame, also when the replacement ran between frames.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene.h"

namespace minihub {

class Engine;
class WorkTask;

// A background load (LoadSceneAsync). It is done at the end of the first frame after the
// request: then either the scene has replaced the current one, or the load failed and the
// current scene stays. A preparation runs on a worker from the request on, while that frame
// and the next run; if it is not over at the end of the next frame, the frame waits for it
// there, so that a load ends in the same frame on every run of a script. failed() tells which;
// error() is then the reason, the same text as the error line in the log: the scene does not exist,
// its description could not be built, or a later load request replaced this one (that request's
// operation answers at once).
class SceneLoadOperation {
 public:
  bool isDone() const { return done_; }
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class SceneManager;
  void Finish(std::string error) {
    done_ = true;
    error_ = std::move(error);
  }

  std::string sceneName_;
  bool done_ = false;
  std::string error_;
};

class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void Register(std::string name, SceneBuilder builder);
  // Consulted for names that are not registered (scene files); returns no builder if unknown.
  void SetSceneSource(std::function<std::optional<SceneBuilder>(const std::string&)> source);
  // Consulted by LoadSceneAsync for names that are not registered: the preparation of the
  // scene, run on a worker, or none (the scene is then made as LoadScene makes it).
  void SetScenePreparer(
      std::function<std::optional<ScenePreparation>(const std::string&)> preparer);
  bool HasScene(const std::string& name) const;
  std::vector<std::string> RegisteredNames() const;

  void LoadScene(std::string name);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string name);

  Scene& current() { return *current_; }
  // Where an object made without a parent goes: the scene being built, if any, else current().
  Scene& sceneForNewObjects() { return building_ != nullptr ? *building_ : *current_; }
  // Where objects that survive scene loads live.
  Scene& persistent() { return *persistent_; }
  // "Root/child" among the roots of the current scene, then of the surviving objects.
  SceneObject* FindObject(std::string_view path) const;
  // Every root: surviving objects first, then the current scene's.
  std::vector<SceneObject*> AllRoots() const;

  // Engine internals.
  Engine& engine() { return engine_; }
  bool building() const { return building_ != nullptr; }
  void RunPendingLoad();  // frame step 5
  // Frees the memory of everything destroyed since the last release: at the frame's release
  // step, and between frames when the outermost command has returned (Engine::CommandScope).
  void ReleaseDestroyed();
  void DestroyEverything();  // the process ends: no callbacks

 private:
  friend class SceneObject;
  friend class Scene;
  friend void Destroy(Component& component);
  friend void Destroy(SceneObject& object, float delaySeconds);

  struct PendingLoad {
    std::string name;
    std::shared_ptr<SceneLoadOperation> operation;  // null for LoadScene
    int32_t requestFrame = 0;
    std::shared_ptr<WorkTask> preparing;     // the preparation running on a worker
    std::shared_ptr<SceneBuilder> prepared;  // what it made, once it is done
  };

  // Whether a destruction runs the lifecycle hooks; the process's end does not.
  enum class Hooks { Run, Skip };
  // The one path of every destruction (Destroy, a scene replaced, a failed build, the engine's
  // end): the subtree stops being live; its tasks and invokes stop; OnDisabled and OnDestroyed
  // run; its memory is queued for the next release.
  void DestroyTree(SceneObject& root, Hooks hooks);
  // The components' part of it, also for a component destroyed alone.
  void Retire(const std::vector<Component*>& components, Hooks hooks);

  SceneObject& NewObject(Scene& scene, std::string name, SceneObject* parent);
  void Request(PendingLoad load);
  // Forgets the pending load, if any; its operation learns that `later` replaced it.
  void DropPending(const std::string& later);
  // Builds the scene and puts it in place of the current one; the error text when it could not.
  std::string Replace(const std::string& name, SceneBuilder prepared = {});
  void Adopt(SceneObject& object);
  void NoteComponent(Component& component);
  void RemoveRoot(SceneObject& object);

  Engine& engine_;
  std::map<std::string, SceneBuilder> builders_;
  std::function<std::optional<SceneBuilder>(const std::string&)> source_;
  std::function<std::optional<ScenePreparation>(const std::string&)> preparer_;
  std::vector<std::shared_ptr<SceneObject>> objects_;  // owns every object
  std::vector<std::shared_ptr<Component>> destroyedComponents_;
  std::vector<std::unique_ptr<Scene>> destroyedScenes_;  // replaced or failed, kept until release
  bool hasDestroyed_ = false;
  std::unique_ptr<Scene> current_;
  std::unique_ptr<Scene> persistent_;
  Scene* building_ = nullptr;
  bool replacing_ = false;
  std::optional<PendingLoad> pending_;
};

}  // namespace minihub
