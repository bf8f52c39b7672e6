// Widget: the common base of the UI models (labels, images, texture widgets, sliders, buttons).
//
//   auto& icon = object.AddComponent<Image>([](Image& i) { i.size = {96, 96}; i.depth = 2; });
//   icon.color = {0.5f, 0.5f, 0.5f, 1};      // tint
//   Rect where = icon.ScreenRect();          // what a renderer draws, in screen units
//                                            // (where the screen-fill rule places it)
//
// A widget is a rectangle of `size` whose `pivot` (0..1 on each axis, 0.5 = centre) sits at its
// object's WorldPosition, in screen units (x to the right, y up). `depth` is the drawing order:
// higher is drawn later, on top; equal depths draw in hierarchy order. Only widgets with an
// enabled collider receive touches, and they cover the ones below them (see Input). An active
// ModalBackdrop lifts its object's widgets above all others (see modal_backdrop.h). The headless
// build draws nothing: renderers and tests read this state.
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/math.h"

namespace minihub {

// An axis-aligned rectangle: lower-left corner and size. Contains the left and bottom edges, not
// the right and top ones, so that neighbours that touch never both hold a point.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  bool Contains(Vector2 point) const {
    return point.x >= x && point.x < x + width && point.y >= y && point.y < y + height;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// v limited to 0..1; NaN counts as 0.
inline float Clamp01(float v) {
  if (!(v > 0)) return 0;
  return v < 1 ? v : 1;
}

// The app lays its widgets out on a portrait screen of this many units.
inline constexpr Vector2 kScreenSize{1080, 1920};

class Widget : public Component {
 public:
  Vector2 size{100, 100};
  Vector2 pivot{0.5f, 0.5f};
  int32_t depth = 0;
  Color color;  // colour (a label's text, an image's tint); its alpha is the widget's alpha
  bool colliderEnabled = false;
  // Its position is in screen units already (a coin flying between two placed widgets): the
  // screen-fill rule leaves it where it is. Set at run time, not by scene files.
  bool placedOnScreen = false;

  float alpha() const { return color.a; }
  void SetAlpha(float alpha) { color.a = Clamp01(alpha); }

  Rect ScreenRect() const;
  // The rectangle with the pivot at `at` (the object's world position, when known already).
  virtual Rect RectAt(Vector3 at) const {
    return {at.x - pivot.x * size.x, at.y - pivot.y * size.y, size.x, size.y};
  }
  // Whether a touch at point lands on this widget: active and enabled, collider on, inside.
  bool HitTest(Vector2 point) const;

  void OnCreated() override;

  static void DescribeFields(FieldTable<Widget>& t) {
    t.Field("size", &Widget::size)
        .Field("pivot", &Widget::pivot)
        .Field("depth", &Widget::depth)
        .Field("color", &Widget::color)
        .Field("colliderEnabled", &Widget::colliderEnabled);
  }
};

}  // namespace minihub
