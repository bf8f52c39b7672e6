// Runner commands that show the economy: the balance and every listed lock item, and the
// time-based rewards.
#include "economy/custom_currency_li.h"
#include "economy/custom_video_count_li.h"
#include "economy/packed_date.h"
#include "economy/rewarded_video_controller.h"
#include "economy/time_based_item.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/session/session_commands.h"

namespace minihub {

// Walks the controller's own lists and changes nothing, so a lock item that is in the scene but in
// no category is not printed.
MINIHUB_SESSION_COMMAND(economy, "economy",
                        "prints the coin balance and every listed lock item's number, price and "
                        "state (and a video-count item's own count, a currency item's currency)") {
  if (!args.empty()) throw SessionError("expected no arguments");
  RewardedVideoController* rvc = RewardedVideoController::Instance.get();
  if (rvc == nullptr) {
    Transcript::Print("economy: no controller");
    return;
  }
  // The balance and the shown value are separate fields, the second a float, so printing both
  // reveals when they differ.
  Transcript::Print("balance " + IntText(rvc->currency) + " (shown " +
                    FloatText(rvc->showedCurrencyValue) + ")");
  for (const ListOfList& category : rvc->lockItems) {
    for (const ListItem& entry : category.listItems) {
      const LockItem* item = entry.lockItem.get();
      // An entry with an empty reference still gets a line, which keeps gaps in a category
      // visible, and the listing goes on.
      if (item == nullptr) {
        Transcript::Print("  " + category.name + ": (missing item)");
        continue;
      }
      std::string line = "  " + category.name + " #" + IntText(item->itemIndex) + " " +
                         item->object().Path() + " " + EnumName(item->typeLock);
      if (item->typeLock == TypeOfLock::Shop) line += " price " + IntText(item->price);
      line += item->available ? " unlocked" : " locked";
      if (item->buyByUser) line += " by user";
      // The lists hold base-class references, so the refined kinds are recognised by their runtime
      // type; a plain lock item gets neither ending.
      if (const auto* counter = dynamic_cast<const CustomVideoCountLI*>(item))
        line += ", videos left " + IntText(counter->videosLeft);
      // isVIPItem is set by InitLockItem, so the VIP mark reflects the item's last initialisation.
      if (const auto* priced = dynamic_cast<const CustomCurrencyLI*>(item))
        line +=
            std::string(", ") + EnumName(priced->currencyType) + (priced->isVIPItem ? " VIP" : "");
      Transcript::Print(line);
    }
  }
}

// Searches the loaded scenes for the rewards, so unlike the economy command it works without a
// controller.
MINIHUB_SESSION_COMMAND(chests, "chests",
                        "prints every time-based reward: available or waiting with its countdown, "
                        "and its stored claim time (as stored, and read as local time)") {
  if (!args.empty()) throw SessionError("expected no arguments");
  std::vector<TimeBasedItem*> rewards;
  // The argument true includes rewards on inactive objects, which are marked as inactive in the
  // output.
  for (SceneObject* root : engine.scenes().AllRoots())
    for (TimeBasedItem* reward : root->GetComponentsInChildren<TimeBasedItem>(true))
      rewards.push_back(reward);
  if (rewards.empty()) {
    Transcript::Print("chests: no time-based rewards");
    return;
  }
  const TimeZone& zone = engine.clock().Zone();
  for (const TimeBasedItem* reward : rewards) {
    std::string line = reward->object().Path() + " #" + IntText(reward->itemIndex) + " " +
                       EnumName(reward->rewardType) + (reward->isInInappShop ? " (shop)" : "");
    if (!reward->isActiveAndEnabled()) line += " inactive";
    // The remaining time is the full wait minus the seconds already passed: a wait of 3600 s with
    // 600 s gone leaves 3000 s to format.
    if (reward->available) {
      line += " available";
    } else {
      // The countdown the timer shows, from the latest frame.
      line += " waiting " +
              RewardedVideoController::SecondsToTime(
                  reward->timeBetweenOperations - static_cast<float>(reward->DifferenceSeconds()));
    }
    const std::string key = reward->StoreKey();
    // Asking for the key first tells a reward with nothing stored from one whose stored text is
    // empty.
    if (!engine.prefs().HasKey(key)) {
      line += ", nothing stored";
    } else {
      const std::string stored = engine.prefs().GetString(key, "");
      // Text that cannot be read as a date is still printed as stored, followed by "(no date)".
      const std::optional<LocalDateTime> claimed = ParsePackedDate(stored, zone);
      line += ", claimed " + stored + " (" + (claimed ? LocalDateText(*claimed) : "no date") + ")";
    }
    Transcript::Print(line);
  }
}

}  // namespace minihub
