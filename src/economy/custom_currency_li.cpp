/*
 * Picks the icons, the tap response and the analytics event of a lock item from its typeLock and
 * currencyType. InitLockItem lets the base class set itself up first and then adjusts the icons
 * and the pop-up button. A tap goes to ShowLockDialog, which makes the item current on the shared
 * RewardedVideoController and leaves the purchase or the video to it. UnlockItem bypasses the
 * controller and writes the unlock directly.
 */
#include "economy/custom_currency_li.h"

#include "ads/ads_manager.h"
#include "economy/rewarded_video_controller.h"
#include "economy/ui_toggles.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"
#include "services/analytics_eventer.h"
#include "widgets/simple_informer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(CustomCurrencyLI);
MINIHUB_CLICKABLE(CustomCurrencyLI, UnlockItem);
MINIHUB_CLICKABLE(CustomCurrencyLI, ShowLockText);

namespace {

constexpr const char* kCurrencyIconPath = "cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon";

}  // namespace

// isVIPItem has no entry because InitLockItem derives it from typeLock on each run.
void CustomCurrencyLI::DescribeFields(FieldTable<CustomCurrencyLI>& t) {
  using C = CustomCurrencyLI;
  t.Inherit<LockItem>()
      .Field("currencyType", &C::currencyType)
      .Field("useCurrecnyIcon", &C::useCurrecnyIcon)
      .Field("currencyIcon", &C::currencyIcon)
      .Field("vipIcon", &C::vipIcon)
      .Field("poppupButton", &C::poppupButton)
      .Field("analyticsOnlyADS", &C::analyticsOnlyADS);
}

void CustomCurrencyLI::InitLockItem() {
  LockItem::InitLockItem();
  // The path is searched while the reference is empty, so an icon set beforehand wins and a failed
  // search is repeated on the next run.
  if (!currencyIcon)
    if (SceneObject* found = object().Find(kCurrencyIconPath))
      currencyIcon = found->GetComponent<Image>();
  if (Image* icon = currencyIcon.get()) icon->object().SetActive(useCurrecnyIcon);
  isVIPItem = typeLock == TypeOfLock::VIP;
  if (isVIPItem) {
    SetActiveIfLive(vipIcon, true);
    // An unlocked VIP item leaves its button as it is.
    if (!available) SetActiveIfLive(poppupButton, true);
  } else {
    SetActiveIfLive(vipIcon, false);
    SetActiveIfLive(poppupButton, false);
  }
}

void CustomCurrencyLI::ShowLockDialog() {
  // Crystal-priced items open no dialog.
  if (currencyType != CurrencyType::Money) return;
  RewardedVideoController* controller = RVC.get();
  if (controller == nullptr) return;
  if (typeLock == TypeOfLock::Shop) {
    controller->SetLockItem(this);
    controller->ShowShopLockDialog();
  } else if (typeLock == TypeOfLock::Simple) {
    // Tested before SetLockItem, so a denied tap leaves the controller's current item as it was.
    if (!AdsManager::IsRewardedAvailable()) {
      controller->PlaySound(controller->denySound);
      return;
    }
    if (controller->currentLockItem != this) controller->SetLockItem(this);
    // No question first: the video starts with the item's handlers subscribed, and the dialog
    // closes before it is ever drawn.
    controller->ShowSimpleLockDialog();
    controller->SimpleLockDialogYes();
    controller->CloseSimpleLockDialog();
  }
}

void CustomCurrencyLI::AddLog_AnalitycsEvent() {
  // With the category "Skins" a Simple item logs "AD_Skins" and a Shop item "Coin_Skins" or
  // "Crystal_Skins"; analyticsOnlyADS silences just the Shop event.
  switch (typeLock) {
    case TypeOfLock::Simple:
      AnalyticsEventer::AddLog("AD_" + categoryName, {});
      break;
    case TypeOfLock::Shop:
      if (analyticsOnlyADS) return;
      AnalyticsEventer::AddLog(
          (currencyType == CurrencyType::Money ? "Coin_" : "Crystal_") + categoryName, {});
      break;
    case TypeOfLock::LevelRached:
    case TypeOfLock::VIP:
      break;
  }
}

void CustomCurrencyLI::UnlockItem() {
  available = true;
  engine().prefs().SetInt(prefKey, 1);
  UpdateLockUI(true);
}

void CustomCurrencyLI::ShowLockText() {
  // Without a live informer the tap shows nothing.
  if (SimpleInformer* informer = SimpleInformer::Instance.get())
    informer->ShowInfo("Unlock in slotmachine");
}

}  // namespace minihub
