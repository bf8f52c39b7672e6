/*
 * Copies the object's own active flag to copyObject; the two clickable methods force a state
 * instead, which lasts until the next Copy.
 */
#include "widgets/copy_active.h"

#include "platform/engine/component_registry.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(CopyActive);
MINIHUB_CLICKABLE(CopyActive, SetActiveObject);
MINIHUB_CLICKABLE(CopyActive, SetInactiveObject);

void CopyActive::Copy() {
  // A hidden parent does not change activeSelf, so copyObject can stay shown then.
  if (copyObject) copyObject->SetActive(object().activeSelf());
}

void CopyActive::SetActiveObject() {
  if (copyObject) copyObject->SetActive(true);
}

void CopyActive::SetInactiveObject() {
  if (copyObject) copyObject->SetActive(false);
}

}  // namespace minihub
