// Component: the base of every scene component.
//
// A component lives on one SceneObject, which owns it. The engine calls its lifecycle hooks
// (all empty by default) from one place, catching and logging anything they throw:
//   OnCreated      once, when its scene has been built (or at once when added at run time)
//   OnEnabled      whenever it becomes active and enabled; OnDisabled when that ends
//   OnSceneStart   once, before its first frame, when it is first active and enabled
//   OnFrame        every frame while started, active and enabled (only for components that
//                  override it: the engine never visits the others)
//   OnAppPause     the app was paused or resumed
//   OnDestroyed    once, when it (or its object) is destroyed, if it got OnCreated
//   OnClick, OnPress, OnTriggerEnter   input and physics notifications for its object
// It owns its tasks (which end when it is deactivated or destroyed) and its invokes (which end
// only when cancelled or when it is destroyed).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/task.h"

namespace minihub {

class Engine;
class SceneObject;
struct TaskRecord;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  SceneObject& object() const { return *object_; }
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Active in the hierarchy, enabled, and told so through OnEnabled.
  bool isActiveAndEnabled() const { return enabledCalled_; }

  // The component's type for messages ("LockItem"); the registered name when it has one.
  std::string TypeName() const;

  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnSceneStart() {}
  virtual void OnFrame() {}
  virtual void OnAppPause(bool /*paused*/) {}
  virtual void OnDestroyed() {}
  virtual void OnClick() {}
  virtual void OnPress(bool /*down*/) {}
  virtual void OnTriggerEnter(SceneObject& /*other*/) {}

  // Tasks: started at once, owned by this component, stopped by name ("" is a name too).
  void StartTask(Task task, std::string name = "");
  void StopTask(std::string_view name);
  void StopAllTasks();
  bool IsTaskRunning(std::string_view name) const;

  // Invokes: a method run by name after a delay (and then every period), on scaled time.
  void Invoke(std::string name, std::function<void()> method, float delaySeconds);
  void InvokeRepeating(std::string name, std::function<void()> method, float delaySeconds,
                       float periodSeconds);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;

 private:
  friend class Engine;
  friend class SceneObject;
  friend class SceneManager;
  friend class Scheduler;
  friend class ComponentRegistry;
  friend void Destroy(Component& component);

  void ForgetTask(const TaskRecord* record);

  SceneObject* object_ = nullptr;
  const char* registeredName_ = nullptr;
  uint64_t creationIndex_ = 0;
  int32_t frameSlot_ = -1;     // index in the engine's frame walk, -1 when not in it
  int32_t registrySlot_ = -1;  // index in the engine's list of all components
  bool hasFrame_ = false;      // overrides OnFrame
  bool enabled_ = true;
  bool created_ = false;        // got OnCreated
  bool enabledCalled_ = false;  // got OnEnabled and not yet OnDisabled
  bool started_ = false;        // got OnSceneStart
  bool startQueued_ = false;
  int32_t startSlot_ = -1;  // index in the engine's start queue while queued
  bool dying_ = false;      // its destruction has begun: it starts no task or invoke
  bool destroyed_ = false;
  bool invoked_ = false;  // has scheduled an invoke (its destruction cancels them)
  std::vector<std::shared_ptr<TaskRecord>> tasks_;
};

// Whether T (or a base between it and Component) overrides OnFrame, known at compile time.
template <class T>
constexpr bool OverridesOnFrame() {
  return !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
}

}  // namespace minihub
