/*
 * Logs at info level the name of the scene object that enters the trigger, and keeps no state.
 */
#include "menu/select_item_animation.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SelectItemAnimation);

void SelectItemAnimation::OnTriggerEnter(SceneObject& other) {
  Log::Info(other.name());
}

}  // namespace minihub
