// StandIn: shows a stand-in object in place of another while that one is hidden, so that a
// hidden card leaves no hole in a grid (an owned store item shows an "Owned" card in its place).
//
//   {"name": "NoAdsOwned", "components": [{"type": "StandIn",
//     "settings": {"original": "Canvas/NoAds", "standIn": "Canvas/NoAdsOwned/Card"}}]}
//
// It follows the original's own active flag every frame; the stand-in must not be the
// component's own object (hiding it would stop the frames that show it again).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace minihub {

class StandIn : public Component {
 public:
  Ref<SceneObject> original;
  Ref<SceneObject> standIn;

  void Follow();
  void OnSceneStart() override { Follow(); }
  void OnFrame() override { Follow(); }

  static void DescribeFields(FieldTable<StandIn>& t) {
    t.Field("original", &StandIn::original).Field("standIn", &StandIn::standIn);
  }
};

}  // namespace minihub
