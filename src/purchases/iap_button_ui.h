// IAPButtonUI: the store screen's button for one product, or its restore button.
//
//   button.Init(&product);                 // by the controller: registers with the package once
//   button.UpdateUI(coinsIcon);            // amount or bundle title, pictures
//   // a click buys productId; the package then calls PurchaseComplete or PurchaseFailed
//
// A completed purchase pays the bound product's rewards in order (coins and crystals at most
// once per store transaction, and never again for an owned product), records a non-consumable
// as owned, raises OnIAPPurchased (the no-ads button and the vip / pack2 buttons hide on it)
// and reports "INAPP_" + id to analytics once per installation. A failed one plays the
// economy's deny sound. Frame thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/assets/texture.h"
#include "platform/engine/delegate.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/task.h"
#include "platform/sdk/store/product_button.h"
#include "platform/sdk/store/subscription_info.h"
#include "purchases/purchase_types.h"

namespace minihub {

class Button;
class Image;
class Label;
class PupupWindow;
class SceneObject;

class IAPButtonUI : public ProductButton {
 public:
  using IAPPurchasedEvent = Delegate<void(std::string)>;
  // Raised after every completed purchase with the product's identifier.
  static inline Event<std::string> OnIAPPurchased;

  // Settings.
  Ref<Button> button;
  Ref<Image> itemIcon;
  Ref<Image> currencyIcon;
  Ref<Label> rewardLabel;
  Ref<Label> priceLabel;
  bool useStoreValues = true;
  Ref<Label> titleLabel;
  Ref<Label> descriptionLabel;
  bool startInit = false;  // a no-ads button: a purchase only switches ads off
  bool manualInit = false;
  bool isSubscription = false;
  std::string nonConsumableItemPrefKey = "IAPItemOwned_";
  Ref<SceneObject> busyAnimation;
  Ref<PupupWindow> restoreWindow;
  // The restore window's message: its scene text when purchases came back, else this one.
  Ref<Label> restoreMessage;
  std::string nothingRestoredText = "Nothing to restore";

  // State.
  std::optional<SubscriptionInfo> subInfo;
  std::string _productID;
  std::optional<IAPProduct> iapProduct;
  bool buttonInit = false;

  void Init(const IAPProduct* newIAPProduct);
  void UpdateUI(const SpriteRef& newCurrencyIcon);
  void UpdateText() override;
  // The price without a decimal part of zeros ("149,00 ₽" -> "149 ₽"); any other decimal part
  // ("1,99 €") and a comma that separates thousands ("1,299.00") leave the text whole.
  static std::string EditedPriceString(const std::string& localizedString);
  const Product* GetProduct(const std::string& id) const;
  void PurchaseComplete(const Product& product);
  void PurchaseFailed(const Product& product, PurchaseFailureReason reason);
  void DisableNoAdsButton(std::string purchasedItemID);
  void DisableButton();
  void EnableButton();
  void OnTransactionsRestored(bool success) override;
  // The restore button's click.
  void RestoreClick();

  void OnCreated() override;
  void OnSceneStart() override;
  void OnDisabled() override;

  static void DescribeFields(FieldTable<IAPButtonUI>& t);

 private:
  Task ButtonActive(bool unused);
  void ShowWhatWasRestored();
  void PayRewards(const Product& product);
  // The popup of a first purchase: what it gave, coins flown into the balance.
  static void CelebratePurchase(const IAPProduct& product);
  IAPPurchasedEvent NoAdsHandler() {
    return IAPPurchasedEvent::Of<&IAPButtonUI::DisableNoAdsButton>(*this);
  }

  int64_t routedAtRestore_ = -1;  // the package's purchase count when the restore began
  std::optional<std::string> restoredText_;
};

}  // namespace minihub
