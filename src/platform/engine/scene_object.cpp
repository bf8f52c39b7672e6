/*
 * Implements the scene node: its active state, its place in the tree, path lookup and the adding
 * and destroying of components. SetActive, SetParent and AttachComponent all end in RefreshActive,
 * which recomputes the cached activeInHierarchy_ flags and calls only the enable and disable hooks
 * whose outcome changed. While the manager is building a scene, flags are updated but no hooks run
 * here. Whole objects are destroyed by the manager, while a single component is retired by it and
 * then unlinked here.
 */
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace minihub {

SceneObject::SceneObject(SceneManager& manager, std::string name)
    : manager_(manager), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Switching on an object already on returned above, so on, on, off, on counts 2.
  if (active && !manager_.building()) activations_++;
  RefreshActive();
}

void SceneObject::RefreshActive() {
  // An object made while a scene is built has no callbacks to run yet; a new one, no subtree.
  if (children_.empty() && manager_.building()) {
    activeInHierarchy_ =
        (parent_ == nullptr || parent_->activeInHierarchy_) && activeSelf_ && !destroyed_;
    return;
  }
  // Every flag of the subtree changes first; then the callbacks run, top down.
  struct Change {
    SceneObject* object;
    bool wasActive;
  };
  std::vector<Change> subtree;
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    bool parentActive = o->parent_ == nullptr || o->parent_->activeInHierarchy_;
    // Parents are popped before their children, so the parent flag read above is already the new
    // one.
    subtree.push_back({o, o->activeInHierarchy_});
    o->activeInHierarchy_ = parentActive && o->activeSelf_ && !o->destroyed_;
    // Pushed in reverse so that the first child is popped first and hooks run in sibling order.
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
  }
  if (manager_.building()) return;
  Engine& engine = manager_.engine();
  std::vector<std::shared_ptr<Component>> components;
  for (const Change& change : subtree) {
    SceneObject* o = change.object;
    // A copy: a hook may add or destroy components of this object.
    components = o->components_;
    const bool deactivated = change.wasActive && !o->activeInHierarchy_;
    for (const std::shared_ptr<Component>& c : components) {
      if (!c->created_ || c->destroyed_) continue;
      // Tasks end with their object's deactivation, whether the component was enabled or not.
      if (deactivated) c->StopAllTasks();
      // Read afresh for each component, because an earlier hook may have switched this object or
      // component again.
      bool should = o->activeInHierarchy_ && c->enabled_;
      if (should == c->enabledCalled_) continue;
      // Set before the hook runs: a nested refresh started by the hook then finds this component
      // up to date and doesn't call it twice.
      c->enabledCalled_ = should;
      if (should) {
        if (!c->started_) engine.QueueStart(*c);
        engine.SafeCall(*c, "OnEnabled", [&] { c->OnEnabled(); });
      } else {
        engine.SafeCall(*c, "OnDisabled", [&] { c->OnDisabled(); });
      }
    }
  }
}

void SceneObject::SetParent(SceneObject* parent) {
  if (destroyed_) throw std::logic_error("SetParent: \"" + Path() + "\" is being destroyed");
  if (parent != nullptr && parent->destroyed_)
    throw std::logic_error("SetParent: the new parent \"" + parent->Path() + "\" of \"" + Path() +
                           "\" is being destroyed");
  if (parent == parent_ || parent == this) return;
  // Moving Root under Root/A climbs from A to Root, meets this object and leaves the tree
  // unchanged.
  for (SceneObject* p = parent; p != nullptr; p = p->parent_)
    if (p == this) return;  // would make a cycle
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
  } else {
    manager_.RemoveRoot(*this);
  }
  parent_ = parent;
  // A new root stays in its scene: a child taken off a surviving object keeps surviving.
  Scene* scene = parent != nullptr ? parent->scene_ : scene_;
  if (parent != nullptr) {
    parent->children_.push_back(this);
  } else {
    scene->roots_.push_back(this);
  }
  survives_ = scene == &manager_.persistent();
  std::vector<SceneObject*> stack{this};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    o->scene_ = scene;
    for (SceneObject* child : o->children_) stack.push_back(child);
  }
  // The new ancestors may be inactive where the old ones were active, or the reverse, so hooks can
  // run here.
  RefreshActive();
}

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view segment = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty segments are skipped, so "a//b" finds the same object as "a/b".
    if (segment.empty()) continue;
    const SceneObject* next = nullptr;
    // The first live child of that name is taken for good: a later sibling of the same name isn't
    // tried if the rest of the path fails.
    for (SceneObject* child : at->children_)
      if (child->name_ == segment && !child->destroyed_) {
        next = child;
        break;
      }
    if (next == nullptr) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<SceneObject*>(at);
}

std::string SceneObject::Path() const {
  // Built from the root down without recursion: objects may nest deeply.
  size_t length = 0;
  for (const SceneObject* at = this; at != nullptr; at = at->parent_)
    length += at->name_.size() + 1;
  // For "Root/Child" the length is 6 + 5 = 11, less one for the separator the root doesn't need.
  // Child is written at 5, end steps over the slash to 4, and Root lands at 0.
  std::string path(length - 1, '/');
  size_t end = path.size();
  for (const SceneObject* at = this; at != nullptr; at = at->parent_) {
    end -= at->name_.size();
    path.replace(end, at->name_.size(), at->name_);
    if (end > 0) end--;
  }
  return path;
}

Vector3 SceneObject::WorldPosition() const {
  Vector3 position = transform_.localPosition;
  for (SceneObject* p = parent_; p != nullptr; p = p->parent_)
    position = position + p->transform_.localPosition;
  return position;
}

void SceneObject::MarkSurviveSceneLoads() {
  // Called on a child, this keeps the whole tree it belongs to.
  SceneObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  if (root->survives_ || root->destroyed_) return;
  root->survives_ = true;
  manager_.Adopt(*root);
}

void SceneObject::AttachComponent(std::shared_ptr<Component> component, bool hasFrame) {
  if (destroyed_)
    throw std::logic_error("AddComponent " + component->TypeName() + ": \"" + Path() +
                           "\" is being destroyed");
  Engine& engine = manager_.engine();
  component->object_ = this;
  // Listed before OnCreated runs, so the hook can already find the component through its object.
  components_.push_back(component);
  engine.Register(*component, hasFrame);
  if (manager_.building()) {
    manager_.NoteComponent(*component);
    return;
  }
  // RefreshActive skips components without this flag, so it must be set before the refresh below
  // can enable this one.
  component->created_ = true;
  engine.SafeCall(*component, "OnCreated", [&] { component->OnCreated(); });
  // OnCreated may have destroyed the component or its object, in which case nothing is enabled.
  if (!component->destroyed_ && !destroyed_) RefreshActive();
}

void Destroy(SceneObject& object, float delaySeconds) {
  if (delaySeconds > 0) {
    Engine::Current().DestroyLater(object, delaySeconds);
    return;
  }
  object.manager_.DestroyTree(object, SceneManager::Hooks::Run);
}

void Destroy(Component& component) {
  if (component.destroyed_ || component.dying_) return;
  SceneObject& object = component.object();
  component.Revoke();
  object.manager_.Retire({&component}, SceneManager::Hooks::Run);
  auto& list = object.components_;
  // Searched only after Retire, since its hooks may add or remove components and would invalidate
  // an earlier iterator.
  auto it =
      std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
  if (it != list.end()) {
    // This shared pointer keeps the component alive after the erase, as one of its own methods may
    // still be on the call stack.
    object.manager_.destroyedComponents_.push_back(*it);
    object.manager_.hasDestroyed_ = true;
    list.erase(it);
  }
}

}  // namespace minihub
