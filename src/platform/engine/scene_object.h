// SceneObject: a named node of a scene with its own active flag, children and components.
//
//   SceneObject& panel = scene.CreateObject("Panel");
//   auto& label = panel.AddComponent<Label>();
//   panel.SetActive(false);            // OnDisabled runs at once down the hierarchy
//   SceneObject* icon = root.Find("cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon");
//
// Objects are owned by their scene; hold a Ref<SceneObject> to keep track of one. Destroy()
// stops callbacks at once and frees memory at the frame's release step (between frames: when
// the outermost command has returned). A dying object takes no new component, child or parent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace minihub {

class Scene;
class SceneManager;

struct Transform {
  Vector3 localPosition;
  Quaternion rotation;  // world rotation
};

class SceneObject : public Object {
 public:
  SceneObject(SceneManager& manager, std::string name);
  ~SceneObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // How many times SetActive(true) switched the object on since its scene was built (a scene
  // file's or a prefab override's flags are not counted). The count lives and dies with the
  // object: a new object starts at 0.
  uint32_t activations() const { return activations_; }

  SceneObject* parent() const { return parent_; }
  const std::vector<SceneObject*>& children() const { return children_; }
  // Moves the object under a new parent (nullptr: a root of its scene), keeping its components.
  // Throws std::logic_error when the object or the new parent is being destroyed.
  void SetParent(SceneObject* parent);
  // The descendant at "a/b/c" (names of children, one level per segment), or nullptr.
  SceneObject* Find(std::string_view path) const;
  // "Root/Child/This": the names from the root down.
  std::string Path() const;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  // The local positions of this object and its ancestors, added up.
  Vector3 WorldPosition() const;

  // Keeps the object (a root) and its children when the next scenes load.
  void MarkSurviveSceneLoads();
  bool survivesSceneLoads() const { return survives_; }
  Scene* scene() const { return scene_; }
  bool IsDestroyed() const { return destroyed_; }

  template <class T, class Init = void (*)(T&)>
  T& AddComponent(Init init = [](T&) {}) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_shared<T>();
    init(*component);
    AttachComponent(component, OverridesOnFrame<T>());
    return *component;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* found = dynamic_cast<T*>(c.get()); found && !c->destroyed_) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> found;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) found.push_back(t);
    return found;
  }
  // This object first, then its descendants depth-first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (SceneObject* child : children_)
      if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Adds a component made elsewhere (the scene-file loader); hasFrame says if it has OnFrame.
  // Throws std::logic_error when the object is being destroyed (AddComponent too).
  void AttachComponent(std::shared_ptr<Component> component, bool hasFrame);

 private:
  friend class SceneManager;
  friend class Scene;
  friend class Engine;
  friend class Component;
  friend void Destroy(Component& component);
  friend void Destroy(SceneObject& object, float delaySeconds);

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : GetComponents<T>()) found.push_back(t);
    for (SceneObject* child : children_) child->CollectInChildren<T>(found, includeInactive);
  }
  void RefreshActive();

  SceneManager& manager_;
  std::string name_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool survives_ = false;
  bool destroyed_ = false;
  uint32_t activations_ = 0;
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  Scene* scene_ = nullptr;
  Transform transform_;
  std::vector<std::shared_ptr<Component>> components_;
};

// Destroys the object and its children, at once or after delaySeconds of scaled game time.
void Destroy(SceneObject& object, float delaySeconds = 0);
// Destroys one component.
void Destroy(Component& component);

}  // namespace minihub
