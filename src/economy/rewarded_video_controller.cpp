/*
 * Keeps the coin balance and decides which item a rewarded video or a confirmed dialog pays.
 * currentLockItem and currentTimeBasedItem hold the pending choice, and their setters subscribe
 * its callbacks to the ads manager's static event, so a video reaches whatever is subscribed when
 * it is reported as shown. The dialog handlers therefore clear one choice and set the other before
 * showing a video. OnCreated loads the balance after numbering the lock items, whose store keys
 * depend on those numbers. AddCurrency changes and saves the balance at once, while
 * UpdateCurrencyUI lets the displayed number catch up in steps.
 */
#include "economy/rewarded_video_controller.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "ads/ads_manager.h"
#include "economy/custom_video_count_li.h"
#include "economy/ui_toggles.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/session/static_events.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(RewardedVideoController);
MINIHUB_STATIC_EVENT(RewardedVideoController, OnCurrencyChange);
MINIHUB_STATIC_EVENT(RewardedVideoController, OnRewardedVideoControllerLoad);
MINIHUB_STATIC_EVENT(RewardedVideoController, OnRewardDialogYes);
MINIHUB_CLICKABLE(RewardedVideoController, SimpleLockDialogYes);
MINIHUB_CLICKABLE(RewardedVideoController, CloseSimpleLockDialog);
MINIHUB_CLICKABLE(RewardedVideoController, ShopLockDialogYes);
MINIHUB_CLICKABLE(RewardedVideoController, CloseShopLockDialog);
MINIHUB_CLICKABLE(RewardedVideoController, CloseRewardDialog);
MINIHUB_CLICKABLE(RewardedVideoController, RewardDialogYesInspector);
MINIHUB_CLICKABLE(RewardedVideoController, ShowVideoBanner);
MINIHUB_CLICKABLE(RewardedVideoController, FreeReward);
MINIHUB_CLICKABLE(RewardedVideoController, VideoReward);
MINIHUB_CLICKABLE(RewardedVideoController, CheckForVideoRewardIncrease);
MINIHUB_CLICKABLE(RewardedVideoController, PlayDeny);
MINIHUB_CLICKABLE(RewardedVideoController, PlaySuccess);
MINIHUB_CLICKABLE(RewardedVideoController, PlayAddRewardSound);
MINIHUB_CLICKABLE(RewardedVideoController, PlaySpentMoneySound);
MINIHUB_CALLABLE(RewardedVideoController, AddCurrency);
MINIHUB_CALLABLE(RewardedVideoController, CanBuy);
MINIHUB_CLICKABLE(RewardedVideoController, SaveCurrency);
MINIHUB_CLICKABLE(RewardedVideoController, UpdateCurrencyUI);
MINIHUB_CALLABLE(RewardedVideoController, SetLockItem);
MINIHUB_CLICKABLE(RewardedVideoController, ClearLockItem);
MINIHUB_CLICKABLE(RewardedVideoController, ShowSimpleLockDialog);
MINIHUB_CLICKABLE(RewardedVideoController, ShowShopLockDialog);
MINIHUB_CALLABLE(RewardedVideoController, ShowRewardDialog);
MINIHUB_CALLABLE(RewardedVideoController, RewardDialogYes);
MINIHUB_CALLABLE(RewardedVideoController, UpdateRewardLabel);
MINIHUB_CALLABLE(RewardedVideoController, UpdateRewardLabelFree);
MINIHUB_CALLABLE(RewardedVideoController, GetItemRewardMultiplierByIndex);
MINIHUB_CALLABLE(RewardedVideoController, SetTimeBasedItem);
MINIHUB_CLICKABLE(RewardedVideoController, ClearTimeBasedItem);
MINIHUB_CALLABLE(RewardedVideoController, UpdateLockUI);
MINIHUB_CALLABLE(RewardedVideoController, CloseLockUI);
MINIHUB_CALLABLE_STATIC(RewardedVideoController, SecondsToTime);
MINIHUB_CALLABLE(RewardedVideoController, GetLockItemCategoryName);

// Static members outlive a scene's objects, so a reset has to drop the old instance and the
// delegates bound to old objects.
MINIHUB_PROCESS_STATICS(RewardedVideoController) {
  RewardedVideoController::Instance = {};
  RewardedVideoController::OnCurrencyChange.Clear();
  RewardedVideoController::OnRewardedVideoControllerLoad.Clear();
  RewardedVideoController::OnRewardDialogYes.Clear();
}

namespace {

constexpr const char* kCurrencyKey = "shopcurrency";

int32_t Saturate(int64_t value) {
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Truncation towards zero, saturating at the 32-bit limits (infinities included); NaN gives 0.
int32_t TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  // A double holds both 32-bit limits exactly; as a float the upper one would round up to
  // 2147483648.
  const double truncated = std::trunc(static_cast<double>(value));
  if (truncated >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (truncated <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(truncated);
}

}  // namespace

void RewardedVideoController::DescribeFields(FieldTable<RewardedVideoController>& t) {
  using C = RewardedVideoController;
  t.Field("debug", &C::debug)
      .Field("noLockItems", &C::noLockItems)
      .Field("lockItems", &C::lockItems)
      .Field("autogenerateShopPrices", &C::autogenerateShopPrices)
      .Field("useCustomCurrency", &C::useCustomCurrency)
      .Field("currency", &C::currency)
      .Field("dontUseMultipliers", &C::dontUseMultipliers)
      .Field("itemsRewardMultiplier", &C::itemsRewardMultiplier)
      .Field("multiplierLabel", &C::multiplierLabel)
      .Field("currencyLabel", &C::currencyLabel)
      .Field("videoRewardAmount", &C::videoRewardAmount)
      .Field("freeRewardAmount", &C::freeRewardAmount)
      .Field("currentLockItemPriceLabel", &C::currentLockItemPriceLabel)
      .Field("buyPriceLabel", &C::buyPriceLabel)
      .Field("simpleLockUI", &C::simpleLockUI)
      .Field("simpleLockDialogUI", &C::simpleLockDialogUI)
      .Field("shopLockUI", &C::shopLockUI)
      .Field("shopLockDialogUI", &C::shopLockDialogUI)
      .Field("noMoneyDialogUI", &C::noMoneyDialogUI)
      .Field("rewardDialogUI", &C::rewardDialogUI)
      .Field("rewardAmountLabel", &C::rewardAmountLabel)
      .Field("rewardDialogUIFree", &C::rewardDialogUIFree)
      .Field("rewardAmountLabelFree", &C::rewardAmountLabelFree)
      .Field("successSound", &C::successSound)
      .Field("denySound", &C::denySound)
      .Field("addRewardSound", &C::addRewardSound)
      .Field("spentMoneySound", &C::spentMoneySound)
      .Field("openWindowSound", &C::openWindowSound)
      .Field("bonusDialogUI_Coin", &C::bonusDialogUI_Coin)
      .Field("bonusDialogUI_Crystal", &C::bonusDialogUI_Crystal);
}

void RewardedVideoController::OnCreated() {
  // Set first, because InitLockItem, reached through InitLockItems below, copies Instance into the
  // item's RVC.
  Instance = this;
  SubscribeDialogClosers(true);
  // Kept as the configured base: ResetVideoRewardAmount returns to it and InitLockItems derives
  // prices from it, so it must be set before both.
  startVideoRewardAmount = videoRewardAmount;
  UpdateRewardLabel(-1);
  UpdateRewardLabelFree(-1);
  InitAudioSource();
  // Has to precede InitLockItems, whose generated prices use the multipliers assigned here.
  InitListItems();
  InitLockItems();

  KeyValueStore& prefs = engine().prefs();
  // The configured currency is the starting balance; it is saved here because the next line
  // replaces it with the stored one.
  startCurrency = currency;
  currency = prefs.GetInt(kCurrencyKey, 0);
  if (currency == 0 && debug) AddCurrency(100000, true, false);
  // A debug grant has written the key by now, so it suppresses the starting balance.
  if (useCustomCurrency && !prefs.HasKey(kCurrencyKey)) AddCurrency(startCurrency, false, false);

  showedCurrencyValue = static_cast<float>(currency);
  if (Label* label = currencyLabel.get())
    label->text = GroupedIntText(TruncateToInt(showedCurrencyValue));
  if (dontUseMultipliers) SetLabelParentActive(multiplierLabel, false);
}

void RewardedVideoController::OnSceneStart() {
  OnRewardedVideoControllerLoad.Raise();
  ResetVideoRewardAmount();
}

void RewardedVideoController::OnDisabled() {
  SubscribeDialogClosers(false);
}

void RewardedVideoController::SubscribeDialogClosers(bool subscribe) {
  using C = RewardedVideoController;
  const Delegate<void()> closers[] = {Delegate<void()>::Of<&C::CloseRewardDialog>(*this),
                                      Delegate<void()>::Of<&C::CloseSimpleLockDialog>(*this),
                                      Delegate<void()>::Of<&C::CloseShopLockDialog>(*this)};
  for (const auto& closer : closers) {
    if (subscribe)
      AdsManager::OnRewardedVideoShown_Lock.Subscribe(closer);
    else
      AdsManager::OnRewardedVideoShown_Lock.Unsubscribe(closer);
  }
}

void RewardedVideoController::ResetVideoRewardAmount() {
  videoRewardAmount = startVideoRewardAmount;
  UpdateRewardLabel(-1);
  UpdateRewardLabelFree(-1);
}

// Adds a signed change, negative for spending, without checking that the balance covers it; that
// is up to the caller, as LockItem::Buy does with CanBuy. The return value is the requested
// change, even when the balance was held at a limit.
int32_t RewardedVideoController::AddCurrency(int32_t value, bool useSound,
                                             bool /*isAddAchievement*/) {
  OnCurrencyChange.Raise(value);
  // A change of 500 sets 500 units per second, about one second of counting; small changes use 100
  // per second, so 30 takes 0.3 s.
  currencyUpdateSpeed = std::max(100.0f, std::fabs(static_cast<float>(value)));
  // Summed in 64 bits: 2147483600 plus 100 stops at 2147483647.
  currency = Saturate(static_cast<int64_t>(currency) + value);
  SaveCurrency();
  if (useSound) {
    if (value >= 0)
      PlayAddRewardSound();
    else
      PlaySpentMoneySound();
  }
  return value;
}

void RewardedVideoController::SaveCurrency() {
  engine().prefs().SetInt(kCurrencyKey, currency);
}

// Moves the shown number one step towards the balance per call. The speed follows the remaining
// distance: going from 0 to 25,000 it runs at 100,000 per second until less than 10,000 is left,
// then at 10,000. Below 1,000 no band applies and the last speed carries on, so the end is not
// slowed down.
void RewardedVideoController::UpdateCurrencyUI() {
  const float target = static_cast<float>(currency);
  // Exact comparison works because the last step assigns the target itself.
  if (showedCurrencyValue == target) return;
  const float distance = std::fabs(showedCurrencyValue - target);
  if (distance >= 100000)
    currencyUpdateSpeed = 1000000;
  else if (distance >= 10000)
    currencyUpdateSpeed = 100000;
  else if (distance >= 1000)
    currencyUpdateSpeed = 10000;
  // Unscaled time keeps the count moving while the time scale is 0.
  const float step = engine().time().unscaledDeltaTime * currencyUpdateSpeed;
  // A step that would reach or pass the balance lands on it, so the number does not swing around
  // it.
  if (distance <= step)
    showedCurrencyValue = target;
  else
    showedCurrencyValue += target > showedCurrencyValue ? step : -step;
  if (Label* label = currencyLabel.get())
    label->text = GroupedIntText(TruncateToInt(showedCurrencyValue));
}

// 3725 s gives "1h:02m" and 125 s gives "2m:05s". Exactly 3600 s still uses the short form,
// "60m:00s".
std::string RewardedVideoController::SecondsToTime(float seconds) {
  const int64_t t = TruncateToInt(seconds);
  if (seconds > 3600) {
    const int64_t hours = t / 3600;
    const int64_t minutes = t / 60 - hours * 60;
    return IntText(hours) + "h:" + PadInt(minutes, 2) + "m";
  }
  const int64_t minutes = t / 60;
  return IntText(minutes) + "m:" + PadInt(t - minutes * 60, 2) + "s";
}

// A fractional multiplier is cut, 2.5 giving 2; an index outside the list throws rather than
// reading past its end.
int32_t RewardedVideoController::GetItemRewardMultiplierByIndex(int32_t itemIndex) const {
  if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= itemsRewardMultiplier.size())
    throw std::out_of_range("GetItemRewardMultiplierByIndex: no multiplier at " +
                            IntText(itemIndex));
  return TruncateToInt(itemsRewardMultiplier[static_cast<size_t>(itemIndex)]);
}

// Multipliers are handed out by position and start over in each category. Entries beyond the end
// of the list keep their configured multiplier and log an error each.
void RewardedVideoController::InitListItems() {
  for (size_t i = 0; i < lockItems.size(); i++) {
    size_t j = 0;
    for (ListItem& entry : lockItems[i].listItems) {
      entry.useMultiplier = !dontUseMultipliers;
      if (j < itemsRewardMultiplier.size()) {
        entry.multiplier = itemsRewardMultiplier[j];
        j++;
      } else {
        Log::Error(
            "LockItems array length more than ItemsRewardMultiplier array length!! LockItems "
            "array #" +
            IntText(static_cast<int64_t>(i)));
      }
    }
  }
}

void RewardedVideoController::InitLockItems() {
  if (noLockItems) return;
  if (lockItems.empty()) {
    Log::Error("Lock items array is empty!");
  } else {
    const int32_t halfVideoReward = startVideoRewardAmount / 2;
    for (size_t i = 0; i < lockItems.size(); i++) {
      ListOfList& category = lockItems[i];
      // Category i starts at 100 * i + 2 when it has fewer items than there are multipliers,
      // otherwise at 100 * i + 1: three items and five multipliers in category 1 give 102, 103 and
      // 104. The numbers name store keys, so a change that crosses this bound moves the category
      // to other keys.
      const int32_t s = category.listItems.size() < itemsRewardMultiplier.size() ? 2 : 1;
      int64_t nextIndex = 100 * static_cast<int64_t>(i) + s;
      // Counts Shop items alone, since the loop continues past other kinds before the increment.
      int32_t n = s;
      for (ListItem& entry : category.listItems) {
        const int32_t itemIndex = Saturate(nextIndex++);
        LockItem* item = entry.lockItem.get();
        if (item == nullptr) {
          // Its number is still used up, so the items after it keep their store keys.
          Log::Warning("Lock item #" + IntText(itemIndex) + " of category " +
                       IntText(static_cast<int64_t>(i)) + " is missing");
          continue;
        }
        // Numbered before InitLockItem, which builds the store key from itemIndex. An item that
        // had already initialised itself rereads its state under the final key.
        item->itemIndex = itemIndex;
        item->InitLockItem();
        if (item->typeLock != TypeOfLock::Shop) continue;
        if (autogenerateShopPrices) {
          const float m = entry.useMultiplier ? entry.multiplier : 1.0f;
          const float product = m * static_cast<float>(n) * static_cast<float>(halfVideoReward);
          // With a free reward of 20, a video reward of 100 (half is 50), n = 2 and a multiplier
          // of 1.5: 20 * 1 + 1.5 * 2 * 50 = 170.
          const int32_t price =
              Saturate(static_cast<int64_t>(freeRewardAmount) * (n - 1) + TruncateToInt(product));
          item->price = price;
          entry.price = price;
        }
        n++;
      }
    }
  }
  ResetVideoRewardAmount();
}

// Takes the item off the rewarded-video event. SetLockItem passes leavesCurrent as false when the
// same item is chosen again, so a running video count of its own is not stopped by that.
void RewardedVideoController::UnsubscribeLockItem(LockItem& item, bool leavesCurrent) {
  AdsManager::OnRewardedVideoShown.Unsubscribe(Delegate<void()>::Of<&LockItem::UpdateByUser>(item));
  AdsManager::OnRewardedVideoShown.Unsubscribe(Delegate<void()>::Of<&LockItem::Unlock>(item));
  // A video-count item's own count moves only with its base count.
  if (leavesCurrent)
    if (auto* counter = dynamic_cast<CustomVideoCountLI*>(&item)) counter->StopCountingNextVideo();
}

void RewardedVideoController::SetLockItem(LockItem* item) {
  // The current item leaves the event before one is subscribed below, so choosing the same item
  // twice cannot leave it subscribed twice.
  if (LockItem* current = currentLockItem.get()) UnsubscribeLockItem(*current, current != item);
  currentLockItem = item;
  if (item == nullptr) return;
  if (item->typeLock == TypeOfLock::Shop) {
    if (Label* label = currentLockItemPriceLabel.get()) label->text = GroupedIntText(item->price);
    if (Label* label = buyPriceLabel.get()) label->text = "-" + GroupedIntText(item->price);
  } else if (item->typeLock == TypeOfLock::Simple) {
    // Subscribed ahead of Unlock, the order in which LockItem::Buy calls the two. Shop items get
    // no subscription here, so a video does not unlock them.
    AdsManager::OnRewardedVideoShown.Subscribe(
        Delegate<void()>::Of<&LockItem::UpdateByUser>(*item));
    AdsManager::OnRewardedVideoShown.Subscribe(Delegate<void()>::Of<&LockItem::Unlock>(*item));
  }
  const int64_t position = static_cast<int64_t>(item->itemIndex) - 1;
  Label* label = multiplierLabel.get();
  if (!dontUseMultipliers && position >= 1 &&
      position < static_cast<int64_t>(itemsRewardMultiplier.size()) && label != nullptr) {
    label->text = FloatText(itemsRewardMultiplier[static_cast<size_t>(position)]);
    SetLabelParentActive(multiplierLabel, true);
  }
}

void RewardedVideoController::ClearLockItem() {
  if (LockItem* current = currentLockItem.get()) {
    UnsubscribeLockItem(*current, true);
    currentLockItem = nullptr;
  }
}

void RewardedVideoController::ShowSimpleLockDialog() {
  PlaySound(openWindowSound);
  SetActiveIfLive(simpleLockDialogUI, true);
}

void RewardedVideoController::SimpleLockDialogYes() {
  OnRewardDialogYes.Raise();
  // This video pays no time-based reward.
  ClearTimeBasedItem();
  // After a free reward the item can be current without being subscribed; setting it again puts it
  // back on the video event before the video starts.
  SetLockItem(currentLockItem.get());
  ShowVideoBanner();
}

void RewardedVideoController::CloseSimpleLockDialog() {
  SetActiveIfLive(simpleLockDialogUI, false);
}

void RewardedVideoController::ShowShopLockDialog() {
  PlaySound(openWindowSound);
  LockItem* item = currentLockItem.get();
  if (item == nullptr) return;
  SetActiveIfLive(currency >= item->price ? shopLockDialogUI : noMoneyDialogUI, true);
}

void RewardedVideoController::ShopLockDialogYes() {
  LockItem* item = currentLockItem.get();
  if (item == nullptr) return;
  // Checked again here, because the balance or the price may differ from when the dialog opened;
  // on refusal the dialog stays open.
  if (currency < item->price) {
    PlaySound(denySound);
    return;
  }
  CloseShopLockDialog();
  // A purchase happened only when it unlocked the item (an unlocked item is charged nothing).
  const bool wasLocked = !item->available;
  item->Buy();
  if (!wasLocked || !item->available) return;
  ResetVideoRewardAmount();
  PlaySound(successSound);
}

void RewardedVideoController::CloseShopLockDialog() {
  SetActiveIfLive(shopLockDialogUI, false);
  SetActiveIfLive(noMoneyDialogUI, false);
}

void RewardedVideoController::UpdateLockUI(TypeOfLock typeLock, bool flag) {
  if (typeLock == TypeOfLock::Shop)
    SetActiveIfLive(shopLockUI, !flag);
  else if (typeLock == TypeOfLock::Simple)
    SetActiveIfLive(simpleLockUI, !flag);
}

void RewardedVideoController::CloseLockUI(TypeOfLock typeLock) {
  if (typeLock == TypeOfLock::Simple)
    SetActiveIfLive(simpleLockUI, false);
  else if (typeLock == TypeOfLock::Shop)
    SetActiveIfLive(shopLockUI, false);
  SetLabelParentActive(multiplierLabel, false);
}

// The old item leaves the event before the new one joins, so setting the same item again keeps a
// single subscription; null just clears. The unnamed parameter has no effect.
void RewardedVideoController::SetTimeBasedItem(TimeBasedItem* item, bool /*isClear*/) {
  if (TimeBasedItem* current = currentTimeBasedItem.get())
    AdsManager::OnRewardedVideoShown.Unsubscribe(
        Delegate<void()>::Of<&TimeBasedItem::OnVideoShown>(*current));
  currentTimeBasedItem = item;
  if (item != nullptr)
    AdsManager::OnRewardedVideoShown.Subscribe(
        Delegate<void()>::Of<&TimeBasedItem::OnVideoShown>(*item));
}

void RewardedVideoController::ClearTimeBasedItem() {
  if (TimeBasedItem* current = currentTimeBasedItem.get()) {
    AdsManager::OnRewardedVideoShown.Unsubscribe(
        Delegate<void()>::Of<&TimeBasedItem::OnVideoShown>(*current));
    currentTimeBasedItem = nullptr;
  }
}

void RewardedVideoController::ShowRewardDialog(TypeOfReward rewardType, bool changeRewardTypeOnly) {
  PlaySound(openWindowSound);
  // Stored even when nothing opens, since RewardDialogYes later picks its action by this type.
  currentRewardType = rewardType;
  if (changeRewardTypeOnly) return;
  switch (rewardType) {
    case TypeOfReward::Free:
      UpdateRewardLabelFree(freeRewardAmount);
      SetActiveIfLive(rewardDialogUIFree, true);
      break;
    case TypeOfReward::Video:
      UpdateRewardLabel(videoRewardAmount);
      SetActiveIfLive(rewardDialogUI, true);
      break;
    case TypeOfReward::Bonus_Coin:
      SetActiveIfLive(bonusDialogUI_Coin, true);
      break;
    case TypeOfReward::Bonus_Crystal:
      SetActiveIfLive(bonusDialogUI_Crystal, true);
      break;
    case TypeOfReward::VipPoint:
      break;
  }
}

// Accepts the reward of the current time-based item and does nothing without one. Of the two kinds
// acted on, Free pays at once and Video pays when the ads manager reports the video as shown.
void RewardedVideoController::RewardDialogYes(bool /*useSoundOnVideoShown*/) {
  TimeBasedItem* reward = currentTimeBasedItem.get();
  if (reward == nullptr) return;
  const Ref<LockItem> remembered = currentLockItem;
  // This video unlocks no lock item.
  ClearLockItem();
  SetTimeBasedItem(reward, false);
  switch (currentRewardType) {
    case TypeOfReward::Free:
      reward->OnVideoShown();
      // Also takes the item off the video event, so a later video does not pay this reward again.
      CloseRewardDialog();
      // Current again for its dialog's sake, but not subscribed: it was not asked for.
      currentLockItem = remembered;
      break;
    case TypeOfReward::Video:
      OnRewardDialogYes.Raise();
      // Shown last, once the reward's callback is subscribed; the lock item stays cleared in this
      // case.
      ShowVideoBanner();
      break;
    case TypeOfReward::Bonus_Coin:
    case TypeOfReward::Bonus_Crystal:
    case TypeOfReward::VipPoint:
      break;
  }
}

// Forgets the time-based item as well as hiding the dialogs, so a video reported after this pays
// it nothing.
void RewardedVideoController::CloseRewardDialog() {
  ClearTimeBasedItem();
  SetActiveIfLive(rewardDialogUI, false);
  SetActiveIfLive(rewardDialogUIFree, false);
  SetActiveIfLive(bonusDialogUI_Coin, false);
  SetActiveIfLive(bonusDialogUI_Crystal, false);
}

void RewardedVideoController::ShowVideoBanner() {
  AdsManager::ShowRewarded();
}

void RewardedVideoController::FreeReward() {
  AddCurrency(freeRewardAmount, true, false);
}

void RewardedVideoController::VideoReward() {
  AddCurrency(videoRewardAmount, true, false);
}

void RewardedVideoController::CheckForVideoRewardIncrease() {
  ResetVideoRewardAmount();
}

// A value of -1 stands for the current videoRewardAmount; others are shown as given, 1500 as
// "+1,500".
void RewardedVideoController::UpdateRewardLabel(int32_t value) {
  if (Label* label = rewardAmountLabel.get())
    label->text = "+" + GroupedIntText(value == -1 ? videoRewardAmount : value);
}

void RewardedVideoController::UpdateRewardLabelFree(int32_t value) {
  if (Label* label = rewardAmountLabelFree.get())
    label->text = "+" + IntText(value == -1 ? freeRewardAmount : value);
}

// The break leaves just the inner loop, so for an item listed in two categories the later name
// wins. Null gets the default name even when an entry has no item.
std::string RewardedVideoController::GetLockItemCategoryName(const LockItem* lItem) const {
  std::string name = "NoNameCategory";
  for (const ListOfList& category : lockItems)
    for (const ListItem& entry : category.listItems)
      if (entry.lockItem.get() == lItem && lItem != nullptr) {
        name = category.name;
        break;
      }
  return name;
}

void RewardedVideoController::InitAudioSource() {
  AudioSource& source = object().AddComponent<AudioSource>();
  source.spatialBlend = 0;
  aSource = source;
}

void RewardedVideoController::PlaySound(const AudioClipRef& clip) {
  AudioSource* source = aSource.get();
  // Sounds are optional: an unset clip or a lost source is skipped quietly.
  if (source == nullptr || clip == nullptr) return;
  source->PlayOneShot(clip);
}

}  // namespace minihub
