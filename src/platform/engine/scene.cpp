/*
 * Creates, replaces and tears down scenes and owns every scene object. A load request either runs
 * at once through Replace or is parked as the single pending load, which RunPendingLoad carries
 * out later. Replace builds the new scene beside the current one, so a failed build leaves the
 * current scene in place; only after a successful build is the old scene destroyed and are the new
 * components' hooks called. Destruction has two steps throughout: objects are first marked and
 * revoked, and their memory is let go afterwards.
 */
#include "platform/engine/scene.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/worker_pool.h"

namespace minihub {

SceneObject& Scene::CreateObject(std::string name, SceneObject* parent) {
  return manager_.NewObject(*this, std::move(name), parent);
}

SceneObject* Scene::Find(std::string_view path) const {
  // For "Shop/Item/Label", first is "Shop" and the rest goes to that root's own Find. Without a
  // slash, first is the whole path. When several roots share the name, the search goes on to the
  // next one if the rest isn't found below the first.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (SceneObject* root : roots_) {
    if (root->name() != first || root->IsDestroyed()) continue;
    if (slash == std::string_view::npos) return root;
    if (SceneObject* found = root->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      current_(std::make_unique<Scene>(*this, "")),
      persistent_(std::make_unique<Scene>(*this, "DontDestroyOnLoad")) {}

SceneManager::~SceneManager() {
  DestroyEverything();
}

void SceneManager::Register(std::string name, SceneBuilder builder) {
  builders_[std::move(name)] = std::move(builder);
}

void SceneManager::SetSceneSource(
    std::function<std::optional<SceneBuilder>(const std::string&)> source) {
  source_ = std::move(source);
}

void SceneManager::SetScenePreparer(
    std::function<std::optional<ScenePreparation>(const std::string&)> preparer) {
  preparer_ = std::move(preparer);
}

bool SceneManager::HasScene(const std::string& name) const {
  return builders_.count(name) > 0 || (source_ && source_(name).has_value());
}

std::vector<std::string> SceneManager::RegisteredNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : builders_) names.push_back(name);
  return names;
}

void SceneManager::LoadScene(std::string name) {
  // Replacing a scene in the middle of a frame or of another replacement would pull objects away
  // from running code, so the request is parked.
  if (engine_.inFrame() || replacing_) {
    Request({std::move(name), nullptr, engine_.time().frameCount, nullptr, nullptr});
    return;
  }
  DropPending(name);
  Replace(name);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string name) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->sceneName_ = name;
  PendingLoad load{name, op, engine_.time().frameCount, nullptr, nullptr};
  // A registered builder takes precedence over a scene file of the same name, so nothing is
  // prepared for it.
  if (preparer_ && builders_.count(name) == 0) {
    if (std::optional<ScenePreparation> preparation = preparer_(name)) {
      load.prepared = std::make_shared<SceneBuilder>();
      // The worker shares ownership of the slot it writes to, so the slot outlives a pending load
      // that is dropped while the worker still runs. The frame thread reads it only after waiting
      // for the task.
      load.preparing =
          engine_.workers().Run([preparation = std::move(*preparation), prepared = load.prepared] {
            *prepared = preparation();
          });
    }
  }
  Request(std::move(load));
  return op;
}

void SceneManager::Request(PendingLoad load) {
  DropPending(load.name);
  pending_ = std::move(load);
}

void SceneManager::DropPending(const std::string& later) {
  if (!pending_) return;
  if (pending_->operation)
    pending_->operation->Finish("Scene '" + pending_->name + "' was not loaded: a later load of '" +
                                later + "' replaced it");
  pending_.reset();
}

void SceneManager::RunPendingLoad() {
  if (!pending_) return;
  // A background load finishes at the end of the first frame after the request.
  if (pending_->operation && pending_->requestFrame >= engine_.time().frameCount) return;
  // The deadline of a preparation that is still running (see SceneLoadOperation).
  if (pending_->preparing) pending_->preparing->Wait();
  PendingLoad load = std::move(*pending_);
  pending_.reset();  // a load asked for by the new scene's hooks waits for the next frame
  std::string error;
  // The preparation threw on the worker. Replace isn't called, so the current scene stays.
  if (load.preparing && load.preparing->IsFaulted()) {
    error = "Scene '" + load.name + "' couldn't be loaded";
    try {
      std::rethrow_exception(load.preparing->exception());
    } catch (const std::exception& e) {
      error += std::string(": ") + e.what();
    } catch (...) {
    }
    Log::Error(error);
  } else {
    error = Replace(load.name, load.prepared ? std::move(*load.prepared) : SceneBuilder{});
  }
  // An empty text means success, because failed() tests only whether the error is empty.
  if (load.operation) load.operation->Finish(std::move(error));
}

SceneObject* SceneManager::FindObject(std::string_view path) const {
  if (SceneObject* found = current_->Find(path)) return found;
  return persistent_->Find(path);
}

std::vector<SceneObject*> SceneManager::AllRoots() const {
  std::vector<SceneObject*> roots = persistent_->roots_;
  roots.insert(roots.end(), current_->roots_.begin(), current_->roots_.end());
  return roots;
}

SceneObject& SceneManager::NewObject(Scene& scene, std::string name, SceneObject* parent) {
  auto object = std::make_shared<SceneObject>(*this, std::move(name));
  objects_.push_back(object);
  // The parent's scene wins over the argument, so a child made under a surviving object survives
  // scene loads too.
  object->scene_ = parent != nullptr ? parent->scene_ : &scene;
  object->parent_ = parent;
  if (parent != nullptr) {
    parent->children_.push_back(object.get());
  } else {
    scene.roots_.push_back(object.get());
  }
  object->RefreshActive();
  return *object;
}

void SceneManager::NoteComponent(Component& component) {
  // Valid only while a builder runs, since building_ is null at other times.
  building_->built_.push_back(&component);
}

void SceneManager::RemoveRoot(SceneObject& object) {
  if (object.scene_ != nullptr) std::erase(object.scene_->roots_, &object);
}

void SceneManager::Adopt(SceneObject& root) {
  // This must come before the loop below: RemoveRoot finds the list to erase from through the
  // root's scene_, which the loop changes.
  RemoveRoot(root);
  persistent_->roots_.push_back(&root);
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = persistent_.get();
    for (SceneObject* child : o->children_) stack.push_back(child);
  }
}

std::string SceneManager::Replace(const std::string& name, SceneBuilder prepared) {
  // The builder is looked for in order: the prepared one, the registered one, then the scene
  // source.
  SceneBuilder builder = std::move(prepared);
  if (!builder) {
    if (auto it = builders_.find(name); it != builders_.end()) {
      // Copied, not moved, so that the scene can be loaded again.
      builder = it->second;
    } else if (source_) {
      if (auto found = source_(name)) builder = std::move(*found);
    }
  }
  if (!builder) {
    std::string error = "Scene '" + name + "' couldn't be loaded: there is no such scene";
    Log::Error(error);
    return error;
  }

  auto next = std::make_unique<Scene>(*this, name);
  // From here on, objects made without a parent go into the new scene, and NoteComponent records
  // its components for the hooks below.
  building_ = next.get();
  try {
    builder(*next);
  } catch (...) {
    building_ = nullptr;
    // Nothing of a half-built scene survives, and none of it got a callback.
    for (auto& object : objects_) {
      // objects_ holds the objects of all scenes; only those of the failed one are marked.
      if (object->scene_ != next.get()) continue;
      object->destroyed_ = true;
      object->Revoke();
      for (auto& c : object->components_) {
        c->Revoke();
        c->destroyed_ = true;
        engine_.Unregister(*c);
      }
    }
    // ReleaseDestroyed does nothing unless this is set. It has to run before the return frees the
    // scene that these objects point to.
    hasDestroyed_ = true;
    ReleaseDestroyed();
    std::string error = "Scene '" + name + "' couldn't be loaded";
    try {
      // Rethrows the exception still being handled by the outer catch, just to get at its message.
      throw;
    } catch (const std::exception& e) {
      error += std::string(": ") + e.what();
    } catch (...) {
    }
    Log::Error(error);
    return error;
  }
  building_ = nullptr;

  // Loads asked for by the hooks below wait (LoadScene): no replacement runs inside this one.
  replacing_ = true;
  // Walks a copy, so that changes to roots_ during a destruction don't upset the loop.
  for (SceneObject* root : std::vector(current_->roots_)) root->BeginDestroy();
  std::unique_ptr<Scene> old = std::move(current_);
  current_ = std::move(next);
  // The destroyed objects go before the old scene does, because they hold a pointer to it.
  ReleaseDestroyed();
  old.reset();

  std::vector<Component*> built = std::move(current_->built_);
  current_->built_.clear();
  for (Component* c : built) {
    // The hook of an earlier component may have destroyed this one, which then gets no callback.
    if (c->destroyed_) continue;
    c->created_ = true;
    engine_.SafeCall(*c, "OnCreated", [&] { c->OnCreated(); });
  }
  // Enable by object, in the order the components were created.
  for (Component* c : built) {
    if (c->destroyed_ || c->enabledCalled_ || !c->created_) continue;
    SceneObject& object = c->object();
    if (!object.activeInHierarchy_ || !c->enabled_) continue;
    // Set before the hook runs, so that code reached from OnEnabled already finds the component
    // marked and the call isn't repeated.
    c->enabledCalled_ = true;
    engine_.QueueStart(*c);
    engine_.SafeCall(*c, "OnEnabled", [&] { c->OnEnabled(); });
  }
  replacing_ = false;
  return {};
}

void SceneManager::ReleaseDestroyed() {
  if (!hasDestroyed_) return;
  hasDestroyed_ = false;
  // Drops the manager's share only; memory that someone holds through Ref::Lock stays until they
  // let go.
  std::erase_if(objects_, [](const auto& object) { return object->destroyed_; });
  destroyedComponents_.clear();
}

void SceneManager::DestroyEverything() {
  // Everything is revoked before anything is freed, so a destructor that runs during the clear
  // below finds each Ref to a scene object or component already empty.
  for (auto& object : objects_) {
    object->destroyed_ = true;
    object->Revoke();
    for (auto& c : object->components_) {
      c->Revoke();
      c->destroyed_ = true;
      c->StopAllTasks();
      engine_.Unregister(*c);
    }
  }
  objects_.clear();
  destroyedComponents_.clear();
  current_->roots_.clear();
  persistent_->roots_.clear();
}

SceneObject& CreateObject(std::string name, SceneObject* parent) {
  SceneManager& scenes = Engine::Current().scenes();
  return parent != nullptr ? parent->scene()->CreateObject(std::move(name), parent)
                           : scenes.sceneForNewObjects().CreateObject(std::move(name));
}

}  // namespace minihub
