// Input: taps, presses and touches, as the touch screen would deliver them.
//
//   Input& input = Input::Current();        // one per Engine (an engine service)
//   input.Tap(*buyButton);                  // OnClick hooks; a Button's runs its click list
//   input.TapAt({540, 300});                // the topmost active widget with a collider there
//   int finger = input.PressAt({10, 10});   // a finger goes down: OnPress(true), touchCount 1
//   input.Release(finger);                  // OnPress(false) on the object it pressed
//   if (input.touchCount() > 0 && !input.IsPointerOverUI()) ...
//
// Everything is delivered at step 0 of the next frame, like the device's own input: the calls
// only queue it (from the frame thread). A tap reaches an object that is active in the hierarchy
// and runs OnClick on each of its active, enabled components in order (a Button's OnClick runs
// its click list); an object whose Button has its collider off is not tappable. A point hits
// the widget with the highest depth among the active ones with a collider that hold it; of equal
// depths the one later in hierarchy order (drawn on top) wins, and an open modal dialog's widgets
// are above all others (a touch on its backdrop reaches nothing). Points are in screen units.
// Above the scene may lie what a platform service draws itself (the ad network's banner, a
// ScreenOverlay): a point it covers reaches it, not the scene.
#pragma once

#include <cstdint>
#include <map>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace minihub {

class Engine;
class Widget;

// Something a platform service draws over the scene, provided as an engine service: it sees a
// tap or a press at a point before the scene does and keeps the points it covers. (Points by
// reference: the browser build's compiler passes a struct argument wrongly through the
// this-adjusting thunk of a second base class.)
class ScreenOverlay {
 public:
  virtual ~ScreenOverlay() = default;
  virtual bool Covers(const Vector2& point) const = 0;
  // A tap at a point it covers (called at step 0 of a frame).
  virtual void Tapped(const Vector2& point) = 0;
};

class Input {
 public:
  // The Input of the running Engine.
  static Input& Current();
  static Input& Of(Engine& engine);

  void Tap(SceneObject& object);
  void TapAt(Vector2 point);
  // A finger goes down on object (or at point, on what is hit there); returns the finger's id.
  int32_t Press(SceneObject& object);
  int32_t PressAt(Vector2 point);
  // The finger goes up; the object it pressed gets OnPress(false). Unknown fingers: nothing.
  void Release(int32_t finger);
  void ReleaseAll();

  // Fingers on the screen now.
  int32_t touchCount() const { return static_cast<int32_t>(fingers_.size()); }
  // Whether the most recent finger still down is on a UI widget (one with a collider).
  bool IsPointerOverUI() const;

  // The object of the topmost hit widget at point, at once; null when nothing is there.
  SceneObject* ObjectAt(Vector2 point) const;
  Widget* WidgetAt(Vector2 point) const;

  // What step 0 does with a queued tap or press, callable directly by code that already runs
  // in a frame.
  static void DeliverTap(SceneObject& object);
  static void DeliverPress(SceneObject& object, bool down);

 private:
  struct Finger {
    Ref<SceneObject> pressed;
    bool overUI = false;
    uint64_t order = 0;
  };
  void FingerDown(int32_t id, SceneObject* object, bool overUI);

  std::map<int32_t, Finger> fingers_;
  int32_t nextFinger_ = 1;
  uint64_t nextOrder_ = 1;
};

}  // namespace minihub
