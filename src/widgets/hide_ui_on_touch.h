// HideUIOnTouch: fades the UI out while the player touches the game area and brings it back
// hideElementsDelay seconds (game time) after the touch ends.
//
// Each frame the first rule that applies runs: a touch while shown hides the elements; no touch
// while hidden starts the task "DelayedTask", which shows them after the delay; a touch while
// hidden with the task started stops it. The task leaves delayedTaskStarted set when it ends, so
// after a completed cycle a single-frame touch hides the elements until a later touch clears
// the flag. A touch on a UI element does not count.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/alpha_tween.h"

namespace minihub {

class HideUIOnTouch : public Component {
 public:
  std::vector<Ref<AlphaTween>> uiTweenList;
  bool isHided = false;
  bool delayedTaskStarted = false;
  float hideElementsDelay = 1;

  // At least one finger on the screen, and not over a UI element.
  bool CheckIfTouch() const;
  void HideElements();
  void ShowElements();
  void ShowElementsDelayed();
  void StopDelayedTask();
  Task DelayedTask();

  void OnFrame() override;

  static void DescribeFields(FieldTable<HideUIOnTouch>& t) {
    t.Field("uiTweenList", &HideUIOnTouch::uiTweenList)
        .Field("isHided", &HideUIOnTouch::isHided)
        .Field("delayedTaskStarted", &HideUIOnTouch::delayedTaskStarted)
        .Field("hideElementsDelay", &HideUIOnTouch::hideElementsDelay);
  }

 private:
  void ToggleTweens();
};

}  // namespace minihub
