#include "platform/ui/widget.h"

#include "platform/engine/scene_object.h"

namespace minihub {

Rect Widget::ScreenRect() const {
  return RectAt(object().WorldPosition());
}

bool Widget::HitTest(Vector2 point) const {
  return isActiveAndEnabled() && colliderEnabled && ScreenRect().Contains(point);
}

// A scene file may hold any alpha; the widget keeps it in range like the setter does.
void Widget::OnCreated() {
  color.a = Clamp01(color.a);
}

}  // namespace minihub
