/*
 * Hides the linked popup on a tap; without a popup the tap does nothing.
 */
#include "widgets/close_popup.h"

#include "platform/engine/component_registry.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(ClosePopup);
MINIHUB_CLICKABLE(ClosePopup, OnClick);

void ClosePopup::OnClick() {
  if (popup) popup->SetActive(false);
}

}  // namespace minihub
