// SelectItemAnimation: a carousel item's trigger; it logs the name of whatever body enters it.
#pragma once

#include "platform/engine/component.h"

namespace minihub {

class SelectItemAnimation : public Component {
 public:
  void OnTriggerEnter(SceneObject& other) override;
};

}  // namespace minihub
