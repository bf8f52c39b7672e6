/*
 * Turns touches into toggles of the listed tweens. OnFrame makes at most one move per frame,
 * chosen from isHided and delayedTaskStarted, and the delayed task ends by calling ShowElements.
 */
#include "widgets/hide_ui_on_touch.h"

#include "platform/engine/component_registry.h"
#include "platform/ui/clickable.h"
#include "platform/ui/input.h"

namespace minihub {

namespace {
// Starting and stopping must use the same name, as StopTask finds the task by it.
constexpr const char* kDelayedTask = "DelayedTask";
}

MINIHUB_REGISTER_COMPONENT(HideUIOnTouch);
MINIHUB_CLICKABLE(HideUIOnTouch, HideElements);
MINIHUB_CLICKABLE(HideUIOnTouch, ShowElements);
MINIHUB_CLICKABLE(HideUIOnTouch, ShowElementsDelayed);
MINIHUB_CLICKABLE(HideUIOnTouch, StopDelayedTask);

bool HideUIOnTouch::CheckIfTouch() const {
  const Input& input = Input::Current();
  return input.touchCount() > 0 && !input.IsPointerOverUI();
}

void HideUIOnTouch::OnFrame() {
  bool touch = CheckIfTouch();
  if (touch && !isHided) {
    HideElements();
  } else if (!touch && isHided && !delayedTaskStarted) {
    ShowElementsDelayed();
  } else if (touch && isHided && delayedTaskStarted) {
    StopDelayedTask();
  }
}

void HideUIOnTouch::HideElements() {
  isHided = true;
  ToggleTweens();
}

void HideUIOnTouch::ShowElements() {
  isHided = false;
  ToggleTweens();
}

void HideUIOnTouch::ShowElementsDelayed() {
  StartTask(DelayedTask(), kDelayedTask);
}

void HideUIOnTouch::StopDelayedTask() {
  StopTask(kDelayedTask);
  delayedTaskStarted = false;
}

Task HideUIOnTouch::DelayedTask() {
  // Keeps OnFrame from starting another task on each untouched frame of the wait.
  delayedTaskStarted = true;
  co_await WaitSeconds{hideElementsDelay};
  ShowElements();
}

// Toggling is relative: it flips each tween from its current direction, so isHided matches the
// screen only while hides and shows alternate.
void HideUIOnTouch::ToggleTweens() {
  for (const Ref<AlphaTween>& tween : uiTweenList)
    if (tween) tween->Toggle();
}

}  // namespace minihub
