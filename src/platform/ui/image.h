// Image: a sprite widget with a tint (the widget colour) and a fill fraction, as used for icons,
// progress indicators and sound switches.
//
//   indicator.SetFillAmount(elapsed / wait);   // held in 0..1, so callers need not clamp
//   icon.sprite = sprites.Get("sprites/coin.png");
#pragma once

#include "platform/media/texture.h"
#include "platform/ui/widget.h"

namespace minihub {

class Image : public Widget {
 public:
  SpriteRef sprite;

  // The drawn part of the sprite, 0..1 (1: all of it). Kept behind a setter so that no
  // caller can store a value outside the range.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float fill) { fillAmount_ = Clamp01(fill); }

  void OnCreated() override;

  static void DescribeFields(FieldTable<Image>& t) {
    t.Inherit<Widget>().Field("sprite", &Image::sprite).Field("fillAmount", &Image::fillAmount_);
  }

 private:
  float fillAmount_ = 1;
};

}  // namespace minihub
