#include "platform/ui/widget.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/draw_list.h"

namespace minihub {

Rect Widget::ScreenRect() const {
  Rect design = RectAt(object().WorldPosition());
  if (placedOnScreen) return design;
  // Where the window is not of the design screen's shape, the screen-fill rule places it.
  const ScreenSpace* space = engine().services().Get<ScreenSpace>();
  return space ? FillScreen(design, *space) : design;
}

bool Widget::HitTest(Vector2 point) const {
  return isActiveAndEnabled() && colliderEnabled && ScreenRect().Contains(point);
}

// A scene file may hold any alpha; the widget keeps it in range like the setter does.
void Widget::OnCreated() {
  color.a = Clamp01(color.a);
}

}  // namespace minihub
