// CarouselMemory: the menu's carousel comes back to the game the player last had in the centre.
//
//   Menu scene: CarouselMemory {carousel: "Canvas/View/Items"}
//
// While enabled it keeps the name of each item the carousel centres (for the rest of the
// process: a new start begins at the first game); when its scene starts it centres that item
// again, after the carousel's own centring, so the preview of the game the player left plays.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/center_on_child.h"

namespace minihub {

class CarouselMemory : public Component {
 public:
  Ref<CenterOnChild> carousel;

  // The item last centred, kept across menu loads.
  static inline std::string remembered;

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<CarouselMemory>& t) {
    t.Field("carousel", &CarouselMemory::carousel);
  }

 private:
  void OnCentered(SceneObject& item);
  Ref<CenterOnChild> subscribed_;
  std::string wanted_;
};

}  // namespace minihub
