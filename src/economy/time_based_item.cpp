/*
 * Measures a wait as the gap between the last claim, kept in the preferences, and the current
 * local time. Scene start loads the claim into oldDate; each frame then refreshes currentDate and
 * difference until the wait is filled and available turns true. A tap goes to the reward
 * controller, which answers through OnVideoShown; that stores currentDate as the new claim and
 * clears available. Scene start has to come before the first frame: oldDate begins at the zero
 * date, and a frame counted from there would end an ordinary wait at once.
 */
#include "economy/time_based_item.h"

#include "economy/celebration_queue.h"
#include "economy/rewarded_video_controller.h"
#include "economy/ui_toggles.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/prefs/store_transaction.h"
#include "platform/ui/clickable.h"
#include "services/analytics_eventer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(TimeBasedItem);
MINIHUB_CLICKABLE(TimeBasedItem, ShowUserDialog);
MINIHUB_CLICKABLE(TimeBasedItem, UpdateLabel);
MINIHUB_CLICKABLE(TimeBasedItem, UpdateTimer);
MINIHUB_CLICKABLE(TimeBasedItem, UpdateIndicator);
MINIHUB_CLICKABLE(TimeBasedItem, UpdateEffect);

void TimeBasedItem::DescribeFields(FieldTable<TimeBasedItem>& t) {
  using T = TimeBasedItem;
  t.Field("isInInappShop", &T::isInInappShop)
      .Field("itemIndex", &T::itemIndex)
      .Field("timeBetweenOperations", &T::timeBetweenOperations)
      .Field("rewardType", &T::rewardType)
      .Field("timeIndicator", &T::timeIndicator)
      .Field("availableEffect", &T::availableEffect)
      .Field("timerLabel", &T::timerLabel)
      .Field("availableVideoText", &T::availableVideoText)
      .Field("customReward", &T::customReward)
      .Field("isShowWindowDialog", &T::isShowWindowDialog);
}

std::string TimeBasedItem::StoreKey() const {
  return "timebaseditem_" + IntText(itemIndex);
}

double TimeBasedItem::DifferenceSeconds() const {
  return std::chrono::duration<double>(difference).count();
}

// A missing controller is only logged: the claim is still loaded and the wait still runs, but
// ShowUserDialog then returns on the empty vc.
void TimeBasedItem::OnSceneStart() {
  vc = RewardedVideoController::Instance;
  if (!vc) Log::Error("RewardedVideoController not found!");
  CheckLastTimeOnStart(true);
}

void TimeBasedItem::CheckLastTimeOnStart(bool isUpdateEffect) {
  const Clock& clock = engine().clock();
  currentDate = LocalNow(clock);
  // The fallback for a missing key is the current time itself, packed the same way, so it parses
  // back equal to currentDate and the block below is skipped.
  const std::string stored =
      engine().prefs().GetString(StoreKey(), PackedDateText(currentDate, clock.Zone()));
  if (std::optional<LocalDateTime> claimed = ParsePackedDate(stored, clock.Zone())) {
    oldDate = *claimed;
  } else {
    Log::Warning("TimeBasedItem " + StoreKey() + ": the stored claim time \"" + stored +
                 "\" is no date; the reward counts as claimed in year 1");
    oldDate = kZeroDate;
  }
  // Equal dates: nothing stored yet, so the wait goes on from where it is.
  if (oldDate != currentDate) {
    difference = currentDate - oldDate;
    // The boundary counts as finished: 3570 of 3600 seconds gives false, exactly 3600 gives true.
    // A claim in the future gives a negative difference and keeps waiting.
    available = DifferenceSeconds() >= timeBetweenOperations;
    if (Image* indicator = timeIndicator.get()) indicator->SetFillAmount(available ? 1.0f : 0.0f);
    // The hook runs before UpdateEffect here but after it in UpdateIndicator, so an override can't
    // rely on the effect being shown already.
    if (available) OnItemStartAvailable();
  }
  if (isUpdateEffect) UpdateEffect();
}

void TimeBasedItem::UpdateIndicator() {
  // Refreshed even while available, because UpdateLastTime stores this value as the claim time
  // instead of reading the clock again.
  currentDate = LocalNow(engine().clock());
  if (!available) {
    difference = currentDate - oldDate;
    const float ratio = static_cast<float>(DifferenceSeconds()) / timeBetweenOperations;
    if (Image* indicator = timeIndicator.get()) indicator->SetFillAmount(ratio);
    if (ratio >= 1) {
      // Set before the two calls, since UpdateEffect reads it. It also closes this branch, so the
      // hook runs once per wait.
      available = true;
      UpdateEffect();
      OnItemStartAvailable();
    }
  }
  UpdateTimer();
}

// Relies on the difference UpdateIndicator has just computed: 3600 - 3570 leaves 30 seconds to
// show. Once available, the label text is left alone.
void TimeBasedItem::UpdateTimer() {
  Label* label = timerLabel.get();
  if (label == nullptr || available) return;
  label->text = RewardedVideoController::SecondsToTime(timeBetweenOperations -
                                                       static_cast<float>(DifferenceSeconds()));
}

void TimeBasedItem::UpdateEffect() {
  if (!IsLive()) return;
  SetActiveIfLive(availableEffect, available);
  // The other kinds get no ready text from here, so their label keeps the last countdown it
  // showed.
  if ((rewardType == TypeOfReward::Free || rewardType == TypeOfReward::Video) && available)
    UpdateLabel();
}

void TimeBasedItem::UpdateLabel() {
  if (Label* label = timerLabel.get()) label->text = availableVideoText;
}

void TimeBasedItem::UpdateLastTime() {
  const Clock& clock = engine().clock();
  engine().prefs().SetString(StoreKey(), PackedDateText(currentDate, clock.Zone()));
  oldDate = currentDate;
}

void TimeBasedItem::ShowUserDialog() {
  RewardedVideoController* controller = vc.get();
  if (!available) {
    if (controller != nullptr) controller->PlaySound(controller->denySound);
    return;
  }
  if (controller == nullptr) return;
  // Stays until the controller resets its amount (scene start, a shop purchase, ...).
  if (customReward != 0) controller->videoRewardAmount = customReward;
  // A custom amount has to be in place before this call, because the dialog shows it.
  controller->ShowRewardDialog(rewardType, false);
  switch (rewardType) {
    case TypeOfReward::Free:
      controller->SetTimeBasedItem(this, false);
      // Pays through OnVideoShown and closes the dialog in the same call.
      controller->RewardDialogYes(false);
      break;
    case TypeOfReward::Video:
      controller->SetTimeBasedItem(this, false);
      if (!isShowWindowDialog) {
        // The video was requested with this item subscribed, so it still pays this item.
        controller->RewardDialogYes(false);
        controller->CloseRewardDialog();
      }
      break;
    case TypeOfReward::Bonus_Coin:
    case TypeOfReward::Bonus_Crystal:
      controller->SetTimeBasedItem(this, false);
      break;
    // No subscription is made for this kind, so a tap leaves the item available.
    case TypeOfReward::VipPoint:
      break;
  }
}

void TimeBasedItem::CelebrateChest(int32_t coins) {
  SpriteRef icon;
  if (const SceneObject* picture = object().Find("Icon"))
    if (const Image* image = picture->GetComponent<Image>()) icon = image->sprite;
  CelebrationQueue::Celebrate({"Chest opened!", "It refills with time", icon, coins});
}

void TimeBasedItem::OnVideoShown() {
  if (!IsLive()) return;
  // A second call in the same frame ends here, before it can pay or move the claim time.
  if (!videoShownOnce.First(engine().time())) return;
  videoShown_lastTime = engine().time().unscaledTime;
  // The payout and the claim time agree after a crash: no second payout, no lost one.
  StoreTransaction transaction(engine().prefs());
  if (RewardedVideoController* controller = RewardedVideoController::Instance.get()) {
    int32_t paid = 0;
    if (rewardType == TypeOfReward::Free)
      paid = controller->freeRewardAmount;
    else if (rewardType == TypeOfReward::Video)
      paid = controller->videoRewardAmount;
    if (rewardType == TypeOfReward::Free || rewardType == TypeOfReward::Video) {
      controller->AddCurrency(paid, true, false);
      CelebrateChest(paid);
    }
  }
  UpdateLastTime();
  // Cleared before UpdateEffect, which then hides the effect and leaves the label to the next
  // frame's countdown.
  available = false;
  UpdateEffect();
  const char* event = nullptr;
  switch (rewardType) {
    case TypeOfReward::Free:
      event = "Free_Chest";
      break;
    case TypeOfReward::Video:
      event = isInInappShop ? "AD_ShopCoin" : "AD_ChestCoin";
      break;
    case TypeOfReward::Bonus_Coin:
      event = "AD_SlimeX2Coins";
      break;
    case TypeOfReward::Bonus_Crystal:
      event = "AD_SlimeX2Crystals";
      break;
    case TypeOfReward::VipPoint:
      // Leaves before the log call, as event is still null for this kind.
      return;
  }
  AnalyticsEventer::AddLog(event, {});
}

}  // namespace minihub
