/*
 * Writes the gap between the current lock item's price and the player's balance into a label, for
 * example "You need 1,500 more coins" for a price of 1600 and 100 coins.
 */
#include "economy/missing_coins_label.h"

#include "economy/lock_item.h"
#include "economy/rewarded_video_controller.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/text.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(MissingCoinsLabel);
MINIHUB_CLICKABLE(MissingCoinsLabel, UpdateLabel);

std::string MissingCoinsLabel::Text(int64_t missing) {
  if (missing <= 0) return "";
  return "You need " + GroupedIntText(missing) + (missing == 1 ? " more coin" : " more coins");
}

void MissingCoinsLabel::UpdateLabel() {
  Label* shown = label.get();
  const RewardedVideoController* economy = RewardedVideoController::Instance.get();
  if (shown == nullptr || economy == nullptr) return;
  const LockItem* item = economy->currentLockItem.get();
  // No item is current before SetLockItem names one or after ClearLockItem.
  if (item == nullptr) return;
  // In 64 bits: a price and a balance at opposite 32-bit limits do not overflow.
  const std::string text =
      Text(static_cast<int64_t>(item->price) - static_cast<int64_t>(economy->currency));
  // With no shortfall the label keeps the text it had.
  if (!text.empty()) shown->text = text;
}

}  // namespace minihub
