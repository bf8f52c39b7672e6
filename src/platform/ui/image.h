// Image: a sprite widget with a tint (the widget colour) and a fill fraction, as used for icons,
// panels, buttons, progress indicators and sound switches.
//
//   indicator.SetFillAmount(elapsed / wait);   // held in 0..1, so callers need not clamp
//   icon.sprite = sprites.Get("sprites/coin.png");
//
// How it draws, as a scene file sets it:
// - sprite: the picture, stretched over the rectangle and multiplied by the tint; with a
//   nine-slice `border` (left, bottom, right, top, in sprite pixels) the corners keep their size
//   in screen units and only the edges and the middle stretch (panels, buttons); with
//   `preserveAspect` it is fitted inside the rectangle, centred, keeping its shape.
// - fillAmount with fillMethod: "Horizontal" shows the left part, "Radial" a clockwise sector
//   from twelve o'clock (timers).
// - no sprite: nothing, unless `shape` asks for a filled "Rect" or "RoundedRect" (corner radius
//   `cornerRadius`) in the colour, fading to `gradientColor` at the bottom when that is set.
#pragma once

#include "platform/assets/texture.h"
#include "platform/ui/widget.h"

namespace minihub {

enum class FillMethod { Horizontal, Radial };
enum class ImageShape { None, Rect, RoundedRect };

template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<FillMethod, const char*> values[] = {
      {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Radial, "Radial"}};
};

template <>
struct EnumNames<ImageShape> {
  static constexpr std::pair<ImageShape, const char*> values[] = {
      {ImageShape::None, "None"},
      {ImageShape::Rect, "Rect"},
      {ImageShape::RoundedRect, "RoundedRect"}};
};

// A nine-slice border in sprite pixels; all zero: no slicing.
struct SliceBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool any() const { return left > 0 || bottom > 0 || right > 0 || top > 0; }
  friend bool operator==(const SliceBorder&, const SliceBorder&) = default;
};

// One number for every side, or [left, bottom, right, top]; none may be negative.
template <>
struct FieldCodec<SliceBorder> {
  static void Read(const Json& j, SliceBorder& out, FieldContext& c);
  static Json Write(const SliceBorder& v) {
    return Json::array({v.left, v.bottom, v.right, v.top});
  }
};

class Image : public Widget {
 public:
  SpriteRef sprite;
  SliceBorder border;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  ImageShape shape = ImageShape::None;
  float cornerRadius = 32;
  Color gradientColor{0, 0, 0, 0};

  // The drawn part of the sprite, 0..1 (1: all of it). Kept behind a setter so that no
  // caller can store a value outside the range.
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float fill) { fillAmount_ = Clamp01(fill); }

  void OnCreated() override;

  static void DescribeFields(FieldTable<Image>& t) {
    t.Inherit<Widget>()
        .Field("sprite", &Image::sprite)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("fillMethod", &Image::fillMethod)
        .Field("border", &Image::border)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("shape", &Image::shape)
        .Field("cornerRadius", &Image::cornerRadius)
        .Field("gradientColor", &Image::gradientColor);
  }

 private:
  float fillAmount_ = 1;
};

}  // namespace minihub
