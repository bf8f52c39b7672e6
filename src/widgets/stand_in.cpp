#include "widgets/stand_in.h"

#include "platform/engine/component_registry.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(StandIn);

void StandIn::Follow() {
  SceneObject* shown = standIn.get();
  if (shown == nullptr || shown == &object()) return;
  // A destroyed original is hidden for good: its stand-in stays.
  const SceneObject* card = original.get();
  const bool hidden = card == nullptr || !card->activeSelf();
  if (shown->activeSelf() != hidden) shown->SetActive(hidden);
}

}  // namespace minihub
