// CenterOnChild: the carousel. Its object holds the items as children and sits inside a scroll
// view (its parent, whose position is the centre of the view). Centring an item moves this
// object so that the item's position is the view's centre, and raises onCenter with the item.
//
//   carousel.onCenter.Subscribe(Delegate<void(SceneObject&)>::Of<&SelectManager::OnItemCentered>(m));
//   carousel.CenterOn(*item);
//   carousel.Drag({-300, 0});   // the player drags; Recenter() when the drag ends
//
// When its scene starts (centerOnStart) it centres the active item nearest the centre, so the
// item resting in the middle is reported once every component has been enabled.
#pragma once

#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace minihub {

class CenterOnChild : public Component {
 public:
  CenterOnChild() = default;
  CenterOnChild(const CenterOnChild&) = delete;
  CenterOnChild& operator=(const CenterOnChild&) = delete;

  bool centerOnStart = true;
  // The items run in a row: a drag moves them along it only, so a diagonal swipe never lifts
  // the row off its line. Off: they follow the finger both ways.
  bool horizontal = true;
  // Raised with the child that now sits in the centre.
  Event<SceneObject&> onCenter;

  // The item most recently centred; null before any (or once it is gone).
  SceneObject* centeredObject() const { return centered_.get(); }

  // Centres child (one of this object's children) and raises onCenter. Other objects: nothing.
  void CenterOn(SceneObject& child);
  // Centres the active child nearest the centre of the view; nothing without one.
  void Recenter();
  // Moves the items by delta (its x only when horizontal), as a drag does; nothing is centred
  // until Recenter.
  void Drag(Vector2 delta);
  // The active child nearest the centre of the view, or null.
  SceneObject* NearestChild() const;

  void OnSceneStart() override;

  static void DescribeFields(FieldTable<CenterOnChild>& t) {
    t.Field("centerOnStart", &CenterOnChild::centerOnStart)
        .Field("horizontal", &CenterOnChild::horizontal);
  }

 private:
  Vector3 ViewCentre() const;
  Ref<SceneObject> centered_;
};

}  // namespace minihub
