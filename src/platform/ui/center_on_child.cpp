#include "platform/ui/center_on_child.h"

#include <limits>

#include "platform/engine/component_registry.h"

namespace minihub {

Vector3 CenterOnChild::ViewCentre() const {
  SceneObject* view = object().parent();
  return view != nullptr ? view->WorldPosition() : Vector3{};
}

void CenterOnChild::CenterOn(SceneObject& child) {
  if (child.parent() != &object() || !child.IsLive()) return;
  Vector3 at = child.WorldPosition();
  Vector3 centre = ViewCentre();
  Vector3& position = object().transform().localPosition;
  // An item at x 300 with the view's centre at 0 moves the container by -300; z is left alone.
  position.x += centre.x - at.x;
  position.y += centre.y - at.y;
  // Stored before the event is raised, so handlers already see the new item in centeredObject().
  centered_ = child;
  onCenter.Raise(child);
}

void CenterOnChild::Recenter() {
  if (SceneObject* nearest = NearestChild()) CenterOn(*nearest);
}

void CenterOnChild::Drag(Vector2 delta) {
  Vector3& position = object().transform().localPosition;
  position.x += delta.x;
  if (!horizontal) position.y += delta.y;
}

SceneObject* CenterOnChild::NearestChild() const {
  Vector3 centre = ViewCentre();
  SceneObject* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (SceneObject* child : object().children()) {
    if (!child->activeInHierarchy() || !child->IsLive()) continue;
    Vector3 at = child->WorldPosition();
    float dx = at.x - centre.x;
    float dy = at.y - centre.y;
    // Squared distance gives the same order without a square root.
    float distance = dx * dx + dy * dy;
    // Strictly less, so on a tie the earlier child wins.
    if (distance < best) {
      best = distance;
      nearest = child;
    }
  }
  return nearest;
}

void CenterOnChild::OnSceneStart() {
  if (centerOnStart) Recenter();
}

MINIHUB_REGISTER_COMPONENT(CenterOnChild);

}  // namespace minihub
