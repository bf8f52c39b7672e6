// FreezeRotation: keeps its object upright whatever its parents do, by resetting the world
// rotation every frame.
#pragma once

#include "platform/engine/component.h"

namespace minihub {

class FreezeRotation : public Component {
 public:
  void OnFrame() override;
};

}  // namespace minihub
