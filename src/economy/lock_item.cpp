/*
 * Loads a lockable item's state from the key-value store, mirrors it in the overlay, labels and
 * icon, and writes it back on unlocking. InitLockItem has to run first: it caches the store key
 * and the controller that other operations use, and it runs again whenever stored state must be
 * reread. Videos and purchases meet in Unlock, which lowers a Simple item's video count and, once
 * none remain, stores the unlock and notifies listeners. Buy wraps that path with the spending of
 * coins.
 */
#include "economy/lock_item.h"

#include <limits>

#include "economy/celebration_queue.h"
#include "economy/rewarded_video_controller.h"
#include "economy/ui_toggles.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/prefs/store_transaction.h"
#include "platform/session/console_state.h"
#include "platform/session/static_events.h"
#include "platform/ui/clickable.h"
#include "services/analytics_eventer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(LockItem);
MINIHUB_STATIC_EVENT(LockItem, OnLockItemUnlock);
MINIHUB_CLICKABLE(LockItem, ShowLockDialog);
MINIHUB_CLICKABLE(LockItem, Unlock);
MINIHUB_CLICKABLE(LockItem, Buy);
MINIHUB_CLICKABLE(LockItem, Lock);
MINIHUB_CLICKABLE(LockItem, UpdateByUser);
MINIHUB_CLICKABLE(LockItem, UpdateCountAdsLabel);
MINIHUB_CALLABLE(LockItem, UpdateLockUI);
MINIHUB_CALLABLE(LockItem, UpdateUIOnSlotmachineUnlock);
MINIHUB_STATE(LockItem, available);

MINIHUB_PROCESS_STATICS(LockItem) {
  LockItem::OnLockItemUnlock.Clear();
}

namespace {

constexpr const char* kByUserSuffix = "_ByUser";

}  // namespace

void LockItem::DescribeFields(FieldTable<LockItem>& t) {
  t.Field("typeLock", &LockItem::typeLock)
      .Field("lockOnStart", &LockItem::lockOnStart)
      .Field("itemIndex", &LockItem::itemIndex)
      .Field("localLockUI", &LockItem::localLockUI)
      .Field("priceLabel", &LockItem::priceLabel)
      .Field("price", &LockItem::price)
      .Field("iconTypeLock", &LockItem::iconTypeLock)
      .Field("iconType_Simple", &LockItem::iconType_Simple)
      .Field("iconType_Lock", &LockItem::iconType_Lock)
      .Field("categoryName", &LockItem::categoryName)
      .Field("prefabPrefix", &LockItem::prefabPrefix)
      .Field("startCountAds", &LockItem::startCountAds)
      .Field("currentCountAdsLabelUI", &LockItem::currentCountAdsLabelUI)
      .Field("onUnlockLocal", &LockItem::onUnlockLocal);
}

std::string LockItem::BaseKey() const {
  return prefabPrefix + "lockitem_" + IntText(itemIndex);
}

void LockItem::InitLockItem() {
  RVC = RewardedVideoController::Instance;
  // Cached for Unlock and UpdateCountAdsLabel, so a change of itemIndex or prefabPrefix takes
  // effect there after the next call of this method.
  prefKey = BaseKey();
  KeyValueStore& prefs = engine().prefs();
  available = prefs.GetInt(prefKey, 0) == 1;
  buyByUser = prefs.GetInt(prefKey + kByUserSuffix, 0) == 1;
  // An item not locked on start loses its overlay but stays unavailable unless the store says
  // otherwise; its labels and icon are left alone.
  if (!lockOnStart || available) {
    UpdateLockUI(true);
    return;
  }
  available = false;
  UpdateLockUI(false);
  switch (typeLock) {
    case TypeOfLock::LevelRached:
    case TypeOfLock::VIP:
      SetLabelParentActive(priceLabel, false);
      SetLabelParentActive(currentCountAdsLabelUI, false);
      break;
    case TypeOfLock::Simple:
      SetLabelParentActive(priceLabel, false);
      UpdateCountAdsLabel();
      break;
    case TypeOfLock::Shop:
      SetLabelParentActive(priceLabel, true);
      SetLabelParentActive(currentCountAdsLabelUI, false);
      if (Label* label = priceLabel.get()) label->text = GroupedIntText(price);
      break;
  }
  if (Image* icon = iconTypeLock.get())
    icon->sprite = typeLock == TypeOfLock::Simple ? iconType_Simple : iconType_Lock;
}

void LockItem::UpdateLockUI(bool flag) {
  if (SceneObject* overlay = localLockUI.get())
    overlay->SetActive(!flag);
  else
    Log::Warning("Item's local LockUI not found!");
}

void LockItem::UpdateCountAdsLabel() {
  Label* label = currentCountAdsLabelUI.get();
  // Without a label the stored count is not loaded either: currentCountAds keeps its value, 0 by
  // default, and the first Unlock lowers that to -1 and unlocks.
  if (label == nullptr) return;
  currentCountAds = engine().prefs().GetInt(prefKey + "_CountAds", startCountAds);
  // Visibility follows the configured total, not the remaining count.
  if (startCountAds >= 1) {
    SetLabelParentActive(currentCountAdsLabelUI, true);
    label->text = IntText(currentCountAds);
  } else {
    SetLabelParentActive(currentCountAdsLabelUI, false);
  }
}

void LockItem::Unlock() {
  Log::Info("Unlock Item! ByUser: " + BoolText(buyByUser));
  if (!videoShownOnce.First(engine().time())) return;
  videoShown_lastTime = engine().time().unscaledTime;
  KeyValueStore& prefs = engine().prefs();
  // The count and the unlock agree after a crash.
  StoreTransaction transaction(prefs);
  if (typeLock == TypeOfLock::Simple) {
    // Stays at the 32-bit limit: a count far below zero no longer falls (nor wraps around).
    if (currentCountAds > std::numeric_limits<int32_t>::min()) currentCountAds--;
    prefs.SetInt(prefKey + "_CountAds", currentCountAds);
    // With a count of 3 the first two requests store 2 and 1 and return here; the third stores 0
    // and unlocks.
    if (currentCountAds >= 1) {
      UpdateCountAdsLabel();
      return;
    }
  }
  available = true;
  prefs.SetInt(prefKey, 1);
  UpdateLockUI(true);
  // Raised after the state is set and stored, so subscribers see the item as unlocked.
  OnLockItemUnlock.Raise();
  CelebrationQueue::Celebrate(
      {CelebrationQueue::DisplayName(object()) + " unlocked!", "Tap it to play", nullptr, 0});
  // A copy: a callback may add or remove callbacks of this item.
  const std::vector<Delegate<void()>> callbacks = onUnlockLocal;
  for (const auto& callback : callbacks) callback();
  AddLog_AnalitycsEvent();
}

void LockItem::Buy() {
  RewardedVideoController* controller = RVC.get();
  if (controller == nullptr || !controller->CanBuy(price)) return;
  // A second confirmation for an item this very purchase unlocked charges nothing.
  if (available) return;
  // The price becomes a negative change, 250 giving -250; the lowest 32-bit integer has no
  // positive counterpart, so it becomes the highest one instead of overflowing.
  const int32_t cost =
      price == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -price;
  // Coins spent, bought by the player and unlocked: all three or none after a crash.
  StoreTransaction transaction(engine().prefs());
  controller->AddCurrency(cost, true, true);
  // Marked before Unlock, so the log line and the unlock listeners already find buyByUser set.
  UpdateByUser();
  Unlock();
}

// Records who obtained the item without unlocking it. For a Simple item the controller also
// subscribes it to shown videos, so the flag is set by the first video even while more are needed.
void LockItem::UpdateByUser() {
  Log::Info("LockItem BuyByUser!");
  // The key of the item's number now, which the controller may have changed since InitLockItem.
  engine().prefs().SetInt(BaseKey() + kByUserSuffix, 1);
  buyByUser = true;
}

void LockItem::ShowLockDialog() {
  RewardedVideoController* controller = RVC.get();
  if (controller == nullptr) return;
  // The dialogs read the controller's current item, so it is set before one opens; VIP and
  // LevelRached items become current without a dialog.
  controller->SetLockItem(this);
  if (typeLock == TypeOfLock::Shop)
    controller->ShowShopLockDialog();
  else if (typeLock == TypeOfLock::Simple)
    controller->ShowSimpleLockDialog();
}

void LockItem::AddLog_AnalitycsEvent() {
  const char* prefix = nullptr;
  switch (typeLock) {
    case TypeOfLock::Simple:
      prefix = "AD_";
      break;
    case TypeOfLock::Shop:
      prefix = "Coin_";
      break;
    case TypeOfLock::VIP:
      prefix = "VIP_";
      break;
    case TypeOfLock::LevelRached:
      return;
  }
  // A Shop item of category "Hats" logs "Coin_Hats"; an empty category leaves the bare prefix.
  AnalyticsEventer::AddLog(prefix + categoryName, {});
}

// The stored unlock stays, so the next InitLockItem makes the item available again if it was
// unlocked before.
void LockItem::Lock() {
  available = false;
  UpdateLockUI(false);
}

// The unlocker must store the item's key first, since InitLockItem takes the state from there.
void LockItem::UpdateUIOnSlotmachineUnlock(int32_t index) {
  if (index != itemIndex) return;
  Log::Info("Item FOUND! UnlockItemIndex: " + IntText(index));
  Log::Info("ReInitItem!");
  InitLockItem();
}

}  // namespace minihub
