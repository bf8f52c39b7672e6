// ModalBackdrop: makes a dialog modal. While its object is active, the object's widgets (its own
// and its descendants') draw above every other widget, the backdrop itself dims the whole
// screen beneath them in its colour, and a touch anywhere outside the dialog's own widgets
// lands on the backdrop and does nothing.
//
//   {"name": "ShopDialog", "active": false, "components": [{"type": "ModalBackdrop"}],
//    "children": [ ...panel, texts, buttons... ]}
//
// Backdrops nest: a dialog opened from a dialog sits above the first one's layer. Layers draw
// and take touches in order, depth and hierarchy order deciding within a layer (WidgetLayer).
#pragma once

#include "platform/ui/widget.h"

namespace minihub {

class SceneObject;

class ModalBackdrop : public Widget {
 public:
  ModalBackdrop() {
    color = {0.06f, 0.02f, 0.16f, 0.62f};
    colliderEnabled = true;
  }

  // The whole screen, wherever the object is.
  Rect RectAt(Vector3) const override { return {0, 0, kScreenSize.x, kScreenSize.y}; }

  static void DescribeFields(FieldTable<ModalBackdrop>& t) { t.Inherit<Widget>(); }
};

// Whether object holds an active, enabled backdrop (it then starts a layer of its own).
bool StartsModalLayer(const SceneObject& object);

// The layer of an object's widgets, from its parent's: two per active backdrop on the object
// and its ancestors.
inline int ModalLayer(const SceneObject& object, int parentLayer) {
  return parentLayer + (StartsModalLayer(object) ? 2 : 0);
}
// A widget's own layer on an object of objectLayer: a backdrop lies just beneath the widgets
// of its dialog, whatever their depths.
inline int WidgetLayer(const Widget& widget, int objectLayer) {
  return dynamic_cast<const ModalBackdrop*>(&widget) != nullptr ? objectLayer - 1 : objectLayer;
}

}  // namespace minihub
