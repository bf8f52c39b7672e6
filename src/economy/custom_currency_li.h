// CustomCurrencyLI: the lock item of things priced in a named currency and of VIP items. It
// shows a currency icon, a VIP icon and a pop-up button, starts a rewarded video at once when
// tapped (no question first), and names its analytics events by currency.
//
//   item.currencyType = CurrencyType::Money; item.typeLock = TypeOfLock::Shop;
//   item.ShowLockDialog();   // shop or no-money dialog; Crystals-priced items open nothing
//   item.UnlockItem();       // quietly: no event, no callbacks, no analytics
//
// Without a currencyIcon setting the icon is the image at
// "cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon" below the item, when there is one.
// InitLockItem runs both when the item is enabled and when its scene starts.
#pragma once

#include "economy/lock_item.h"

namespace minihub {

class CustomCurrencyLI : public LockItem {
 public:
  CurrencyType currencyType = CurrencyType::Money;
  bool useCurrecnyIcon = true;
  Ref<Image> currencyIcon;
  bool isVIPItem = false;  // state
  Ref<SceneObject> vipIcon;
  Ref<SceneObject> poppupButton;
  bool analyticsOnlyADS = false;

  void InitLockItem() override;
  void AddLog_AnalitycsEvent() override;
  void ShowLockDialog() override;

  void UnlockItem();
  void ShowLockText();

  void OnSceneStart() override { InitLockItem(); }

  static void DescribeFields(FieldTable<CustomCurrencyLI>& t);
};

}  // namespace minihub
