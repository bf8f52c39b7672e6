// PointerGesture: one finger (a mouse, or the first touch) on the phone's screen, as taps and
// carousel drags. A press that moves less than kTapSlop pixels before its release is a tap at
// its release point; one that moves further drags the carousel by its moves (in screen units)
// and recentres it on release. The desktop window's mouse works the same way.
//
//   PointerGesture finger;
//   finger.Down(engine, frame, {x, y});  finger.Move(...);  finger.Up(...);
#pragma once

#include "platform/engine/math.h"
#include "platform/ui/draw_list.h"

namespace minihub {

class Engine;

class PointerGesture {
 public:
  static constexpr float kTapSlop = 8;

  void Down(Engine& engine, const ScreenFrame& frame, Vector2 pixel);
  void Move(Engine& engine, const ScreenFrame& frame, Vector2 pixel);
  void Up(Engine& engine, const ScreenFrame& frame, Vector2 pixel);
  // The press went away without a release (a cancelled touch, a new app process).
  void Cancel(Engine* engine);

  bool down() const { return down_; }
  bool dragging() const { return dragging_; }

 private:
  int finger_ = 0;
  bool down_ = false;
  bool dragging_ = false;
  Vector2 downAt_, lastAt_;
};

}  // namespace minihub
