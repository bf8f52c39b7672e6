#include "platform/engine/scene_manager.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/worker_pool.h"

namespace minihub {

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
  if (preparer_ && builders_.count(name) == 0) {
    if (std::optional<ScenePreparation> preparation = preparer_(name)) {
      load.prepared = std::make_shared<SceneBuilder>();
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
  if (parent != nullptr && parent->destroyed_)
    throw std::logic_error("CreateObject(\"" + name + "\"): its parent \"" + parent->Path() +
                           "\" is being destroyed");
  auto object = std::make_shared<SceneObject>(*this, std::move(name));
  objects_.push_back(object);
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
  building_->built_.push_back(&component);
}

void SceneManager::RemoveRoot(SceneObject& object) {
  if (object.scene_ != nullptr) std::erase(object.scene_->roots_, &object);
}

void SceneManager::Adopt(SceneObject& root) {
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
  SceneBuilder builder = std::move(prepared);
  if (!builder) {
    if (auto it = builders_.find(name); it != builders_.end()) {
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
  building_ = next.get();
  try {
    builder(*next);
  } catch (...) {
    building_ = nullptr;
    // Nothing of a half-built scene survives. None of it got OnCreated, so no hook runs; what
    // the builder started (tasks, invokes) stops.
    for (size_t i = 0; i < objects_.size(); i++) {
      SceneObject& object = *objects_[i];
      if (object.scene_ == next.get() && !object.destroyed_) DestroyTree(object, Hooks::Run);
    }
    destroyedScenes_.push_back(std::move(next));
    std::string error = "Scene '" + name + "' couldn't be loaded";
    try {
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
  for (SceneObject* root : std::vector(current_->roots_)) DestroyTree(*root, Hooks::Run);
  // The old scene's memory goes at the next release, not here: the caller of a load between
  // frames may be one of its components.
  destroyedScenes_.push_back(std::move(current_));
  current_ = std::move(next);

  std::vector<Component*> built = std::move(current_->built_);
  current_->built_.clear();
  for (Component* c : built) {
    if (c->destroyed_) continue;
    c->created_ = true;
    engine_.SafeCall(*c, "OnCreated", [&] { c->OnCreated(); });
  }
  // Enable by object, in the order the components were created.
  for (Component* c : built) {
    if (c->destroyed_ || c->enabledCalled_ || !c->created_) continue;
    SceneObject& object = c->object();
    if (!object.activeInHierarchy_ || !c->enabled_) continue;
    c->enabledCalled_ = true;
    engine_.QueueStart(*c);
    engine_.SafeCall(*c, "OnEnabled", [&] { c->OnEnabled(); });
  }
  replacing_ = false;
  return {};
}

void SceneManager::DestroyTree(SceneObject& root, Hooks hooks) {
  if (root.destroyed_) return;
  std::vector<SceneObject*> subtree;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    subtree.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  // Liveness goes first, so that nothing called below sees the subtree as live, and a dying
  // object takes no new component, child or parent.
  std::vector<Component*> components;
  for (SceneObject* o : subtree) {
    o->destroyed_ = true;
    o->activeInHierarchy_ = false;
    o->Revoke();
    for (auto& c : o->components_) {
      c->Revoke();
      if (!c->destroyed_) components.push_back(c.get());
    }
  }
  Retire(components, hooks);
  if (root.parent_ != nullptr) {
    std::erase(root.parent_->children_, &root);
  } else {
    RemoveRoot(root);
  }
  hasDestroyed_ = true;
}

void SceneManager::Retire(const std::vector<Component*>& components, Hooks hooks) {
  // Tasks and invokes stop before any hook runs: none resumes into a dying component, and the
  // hooks cannot start new ones (StartTask and Invoke refuse a dying component).
  for (Component* c : components) {
    c->dying_ = true;
    c->StopAllTasks();
    if (c->invoked_) c->CancelInvoke();
  }
  if (hooks == Hooks::Run) {
    for (Component* c : components) {
      if (c->destroyed_ || !c->enabledCalled_) continue;
      c->enabledCalled_ = false;
      engine_.SafeCall(*c, "OnDisabled", [c] { c->OnDisabled(); });
    }
  }
  for (Component* c : components) {
    if (c->destroyed_) continue;  // destroyed alone by a hook above
    c->destroyed_ = true;
    if (hooks == Hooks::Run && c->created_)
      engine_.SafeCall(*c, "OnDestroyed", [c] { c->OnDestroyed(); });
    engine_.Unregister(*c);
  }
}

void SceneManager::ReleaseDestroyed() {
  if (!hasDestroyed_) return;
  hasDestroyed_ = false;
  // Taken out of the lists first: a destructor that destroys more finds them whole, and what
  // it destroys goes at the next release.
  std::vector<std::shared_ptr<SceneObject>> released;
  size_t kept = 0;
  for (size_t i = 0; i < objects_.size(); i++) {
    if (objects_[i]->destroyed_) {
      released.push_back(std::move(objects_[i]));
    } else {
      if (kept != i) objects_[kept] = std::move(objects_[i]);
      kept++;
    }
  }
  objects_.resize(kept);
  // No engine list may keep a component whose memory goes now.
  for (const auto& object : released)
    for (const auto& c : object->components_) engine_.Unregister(*c);
  std::vector<std::shared_ptr<Component>> components = std::move(destroyedComponents_);
  destroyedComponents_.clear();
  std::vector<std::unique_ptr<Scene>> scenes = std::move(destroyedScenes_);
  destroyedScenes_.clear();
  released.clear();
  components.clear();
  scenes.clear();
}

void SceneManager::DestroyEverything() {
  for (size_t i = 0; i < objects_.size(); i++) {
    SceneObject& object = *objects_[i];
    if (!object.destroyed_) DestroyTree(object, Hooks::Skip);
  }
  hasDestroyed_ = true;
  ReleaseDestroyed();
  current_->roots_.clear();
  persistent_->roots_.clear();
}

}  // namespace minihub
