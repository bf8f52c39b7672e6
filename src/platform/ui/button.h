// Button: the touch target of a control, with the list of handlers a tap runs.
//
//   button.clickList.push_back(Delegate<void()>::Of<&PupupWindow::OpenWindow>(popup));
//   button.colliderEnabled = false;        // cannot be tapped again (see Input)
//   button.SetNormalSprite(spriteOff);     // the sprite shown while not pressed
//
// Its rectangle is its collider: a button starts with the collider on. A tap on the button's
// object (Input::Tap) runs the OnClick hooks of the object's components in order; the button's
// own OnClick runs its click list, in order, while the button is enabled and its collider on.
// A handler that throws is logged and the rest run. A button whose collider is off makes its
// whole object untappable.
//
// Its look, for a renderer: while a finger is down on it the button's object and children draw
// scaled by `pressedScale` about the button's centre and multiplied by `pressedTint`; while its
// collider is off they draw multiplied by `disabledTint` (greyed).
//
// In a scene file the click list names operations registered with MINIHUB_CLICKABLE:
//   "clickList": [{"target": "Canvas/Item", "component": "LockItemSimple",
//                  "method": "ShowLockDialog"}]
#pragma once

#include <vector>

#include "platform/assets/texture.h"
#include "platform/engine/delegate.h"
#include "platform/ui/clickable.h"
#include "platform/ui/widget.h"

namespace minihub {

class Button : public Widget {
 public:
  Button() { colliderEnabled = true; }

  std::vector<Delegate<void()>> clickList;
  SpriteRef normalSprite;
  float pressedScale = 0.93f;
  Color pressedTint{0.85f, 0.85f, 0.85f, 1};
  Color disabledTint{0.55f, 0.55f, 0.6f, 0.8f};

  // Whether a finger is down on the button now.
  bool pressed() const { return pressed_; }

  // Sets normalSprite and shows it on the Image of the button's object, when there is one.
  void SetNormalSprite(SpriteRef sprite);
  // Runs the click list as it is now, in order, each handler contained.
  void RunClickList();

  void OnClick() override;
  void OnPress(bool down) override { pressed_ = down; }
  void OnDisabled() override { pressed_ = false; }

  static void DescribeFields(FieldTable<Button>& t) {
    t.Inherit<Widget>()
        .Field("normalSprite", &Button::normalSprite)
        .Field("clickList", &Button::clickList)
        .Field("pressedScale", &Button::pressedScale)
        .Field("pressedTint", &Button::pressedTint)
        .Field("disabledTint", &Button::disabledTint);
  }

 private:
  bool pressed_ = false;
};

}  // namespace minihub
