/*
 * Overwrites the world rotation each frame, so a parent's turn lasts only until the next OnFrame.
 */
#include "widgets/freeze_rotation.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/scene_object.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(FreezeRotation);

void FreezeRotation::OnFrame() {
  object().transform().rotation = Quaternion::Identity();
}

}  // namespace minihub
