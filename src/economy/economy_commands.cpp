// Runner command that shows the economy: the balance and every listed lock item.
#include "economy/custom_currency_li.h"
#include "economy/custom_video_count_li.h"
#include "economy/rewarded_video_controller.h"
#include "platform/engine/text.h"
#include "platform/session/session_commands.h"

namespace minihub {

MINIHUB_SESSION_COMMAND(economy, "economy",
                        "prints the coin balance and every listed lock item's number, price and "
                        "state (and a video-count item's own count, a currency item's currency)") {
  if (!args.empty()) throw SessionError("expected no arguments");
  RewardedVideoController* rvc = RewardedVideoController::Instance.get();
  if (rvc == nullptr) {
    Transcript::Print("economy: no controller");
    return;
  }
  Transcript::Print("balance " + IntText(rvc->currency) + " (shown " +
                    FloatText(rvc->showedCurrencyValue) + ")");
  for (const ListOfList& category : rvc->lockItems) {
    for (const ListItem& entry : category.listItems) {
      const LockItem* item = entry.lockItem.get();
      if (item == nullptr) {
        Transcript::Print("  " + category.name + ": (missing item)");
        continue;
      }
      std::string line = "  " + category.name + " #" + IntText(item->itemIndex) + " " +
                         item->object().Path() + " " + EnumName(item->typeLock);
      if (item->typeLock == TypeOfLock::Shop) line += " price " + IntText(item->price);
      line += item->available ? " unlocked" : " locked";
      if (item->buyByUser) line += " by user";
      if (const auto* counter = dynamic_cast<const CustomVideoCountLI*>(item))
        line += ", videos left " + IntText(counter->videosLeft);
      if (const auto* priced = dynamic_cast<const CustomCurrencyLI*>(item))
        line +=
            std::string(", ") + EnumName(priced->currencyType) + (priced->isVIPItem ? " VIP" : "");
      Transcript::Print(line);
    }
  }
}

}  // namespace minihub
