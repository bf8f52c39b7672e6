/*
 * Turns window pixels into input for the engine: Down presses, Up releases and perhaps taps, and a
 * drag goes to the first carousel found under the scene roots. Carousel calls are posted to the
 * engine and look the carousel up only when they run, so no pointer to it is held in between.
 */
#include "app/web/pointer_gesture.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/ui/center_on_child.h"
#include "platform/ui/input.h"

namespace minihub {
namespace {

CenterOnChild* FindCarousel(Engine& engine) {
  for (SceneObject* root : engine.scenes().AllRoots())
    if (auto* carousel = root->GetComponentInChildren<CenterOnChild>()) return carousel;
  return nullptr;
}

}  // namespace

void PointerGesture::Down(Engine& engine, const ScreenFrame& frame, Vector2 pixel) {
  if (down_) Cancel(&engine);
  down_ = true;
  dragging_ = false;
  downAt_ = lastAt_ = pixel;
  finger_ = Input::Of(engine).PressAt(frame.ToScreen(pixel));
}

void PointerGesture::Move(Engine& engine, const ScreenFrame& frame, Vector2 pixel) {
  if (!down_) return;
  // lastAt_ stays at the press until the slop is passed, so the first drag step covers the whole
  // way: pressed at x 100, 105 is ignored and 110 drags by 10 pixels.
  if (!dragging_ && std::hypot(pixel.x - downAt_.x, pixel.y - downAt_.y) < kTapSlop) return;
  dragging_ = true;
  Vector2 from = frame.ToScreen(lastAt_), to = frame.ToScreen(pixel);
  lastAt_ = pixel;
  Engine* target = &engine;
  engine.Post([target, delta = Vector2{to.x - from.x, to.y - from.y}] {
    if (CenterOnChild* carousel = FindCarousel(*target)) carousel->Drag(delta);
  });
}

void PointerGesture::Up(Engine& engine, const ScreenFrame& frame, Vector2 pixel) {
  if (!down_) return;
  down_ = false;
  Input& input = Input::Of(engine);
  input.Release(finger_);
  if (!dragging_) {
    input.TapAt(frame.ToScreen(pixel));
    return;
  }
  Engine* target = &engine;
  engine.Post([target] {
    if (CenterOnChild* carousel = FindCarousel(*target)) carousel->Recenter();
  });
}

// With a null engine only the gesture's own state is cleared. No tap or Recenter follows.
void PointerGesture::Cancel(Engine* engine) {
  if (down_ && engine) Input::Of(*engine).Release(finger_);
  down_ = dragging_ = false;
}

}  // namespace minihub
