#include "purchases/iap_button_ui.h"

#include <exception>
#include <optional>
#include <string>

#include "economy/celebration_queue.h"
#include "economy/rewarded_video_controller.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/prefs/store_transaction.h"
#include "platform/sdk/store/store_console.h"
#include "platform/session/console_state.h"
#include "platform/session/static_events.h"
#include "platform/ui/button.h"
#include "platform/ui/clickable.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "purchases/in_app_controller.h"
#include "purchases/in_app_reward_controller.h"
#include "services/analytics_eventer.h"
#include "widgets/pupup_window.h"

namespace minihub {

namespace {
// These are keys in the player's saved preferences: after a change of name, earlier restores,
// logged purchases and payments would look as if they had never happened.
constexpr const char* kPurchasesRestoredKey = "PurchasesRestored";
constexpr const char* kAnalyticsKeyPrefix = "AnalyticsEvent_IAP_";
// A store transaction whose coins and crystals were paid: the store may report it again.
constexpr const char* kPaidTransactionKeyPrefix = "IAPTransactionPaid_";

bool IsNoAdsProduct(const std::string& id) {
  return id == "noads" || id == "pack2" || id == "vip";
}

KeyValueStore& Prefs() {
  return Engine::Current().prefs();
}

// The number of bytes of the UTF-8 character that starts with this byte.
size_t CharacterLength(unsigned char lead) {
  // The leading one bits give the length: 0xC3 & 0xE0 is 0xC0, so two bytes. A byte that cannot
  // start a character counts as 1, so that a scan still moves on.
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
}  // namespace

MINIHUB_REGISTER_COMPONENT(IAPButtonUI);
MINIHUB_STATIC_EVENT(IAPButtonUI, OnIAPPurchased);
MINIHUB_CLICKABLE(IAPButtonUI, RestoreClick);
MINIHUB_CLICKABLE(IAPButtonUI, DisableButton);
MINIHUB_CLICKABLE(IAPButtonUI, EnableButton);
MINIHUB_CALLABLE(IAPButtonUI, DisableNoAdsButton);
MINIHUB_STATE(IAPButtonUI, subInfo);
MINIHUB_PROCESS_STATICS(IAPButtonUI) {
  IAPButtonUI::OnIAPPurchased.Clear();
}

void IAPButtonUI::DescribeFields(FieldTable<IAPButtonUI>& t) {
  t.Inherit<ProductButton>()
      .Field("button", &IAPButtonUI::button)
      .Field("itemIcon", &IAPButtonUI::itemIcon)
      .Field("currencyIcon", &IAPButtonUI::currencyIcon)
      .Field("rewardLabel", &IAPButtonUI::rewardLabel)
      .Field("priceLabel", &IAPButtonUI::priceLabel)
      .Field("useStoreValues", &IAPButtonUI::useStoreValues)
      .Field("titleLabel", &IAPButtonUI::titleLabel)
      .Field("descriptionLabel", &IAPButtonUI::descriptionLabel)
      .Field("startInit", &IAPButtonUI::startInit)
      .Field("manualInit", &IAPButtonUI::manualInit)
      .Field("isSubscription", &IAPButtonUI::isSubscription)
      .Field("nonConsumableItemPrefKey", &IAPButtonUI::nonConsumableItemPrefKey)
      .Field("busyAnimation", &IAPButtonUI::busyAnimation)
      .Field("restoreWindow", &IAPButtonUI::restoreWindow)
      .Field("restoreMessage", &IAPButtonUI::restoreMessage)
      .Field("nothingRestoredText", &IAPButtonUI::nothingRestoredText)
      .Field("_productID", &IAPButtonUI::_productID)
      .Field("buttonInit", &IAPButtonUI::buttonInit);
}

void IAPButtonUI::OnCreated() {
  _productID = productId;
  object().SetName(object().name() + "_" + _productID);
  // Just a lasting purchase hides the button here, since a consumable or a subscription can be
  // bought again. The key ends in the product id, so the flag PurchaseComplete saves for a product
  // hides that product's button when it is next created.
  if (!startInit && !consumePurchase && !isSubscription &&
      Prefs().HasKey(nonConsumableItemPrefKey + _productID))
    DisableButton();
}

void IAPButtonUI::OnSceneStart() {
  button = object().GetComponent<Button>();
  if (buttonType == ProductButtonType::Restore) {
    if (busyAnimation) busyAnimation->SetActive(false);
    // Hidden once a restore has succeeded; until then the player can ask for one.
    if (Prefs().GetInt(kPurchasesRestoredKey, 0) == 1) DisableButton();
    if (button)
      button->clickList.push_back(Delegate<void()>::Of<&IAPButtonUI::RestoreClick>(*this));
    return;
  }
  if (button)
    button->clickList.push_back(Delegate<void()>::Of<&ProductButton::PurchaseProduct>(*this));
  if (_productID.empty()) Log::Error("IAPButton productId is empty");
  if (manualInit) {
    const IAPProduct* found = nullptr;
    if (InAppController::Instance)
      found = InAppController::Instance->GetIAPProductByName(_productID);
    Init(found);
  }
}

void IAPButtonUI::OnDisabled() {
  // The event is static and outlives the button, so a handler left behind could be called on an
  // object that is gone.
  OnIAPPurchased.Unsubscribe(NoAdsHandler());
}

// May be called again: buttonInit keeps the registration and subscriptions to one time, as a
// second set of handlers would handle each sale twice, while the product and texts are refreshed.
// Null keeps the product and id already set.
void IAPButtonUI::Init(const IAPProduct* newIAPProduct) {
  if (newIAPProduct != nullptr) {
    iapProduct = *newIAPProduct;
    _productID = InAppIdName(newIAPProduct->id);
  }
  if (buttonType != ProductButtonType::Purchase) return;
  StorePurchasing& store = StorePurchasing::Of(engine());
  if (!buttonInit) {
    buttonInit = true;
    store.AddButton(*this);
    onPurchaseComplete.Subscribe(
        Delegate<void(const Product&)>::Of<&IAPButtonUI::PurchaseComplete>(*this));
    onPurchaseFailed.Subscribe(
        Delegate<void(const Product&, PurchaseFailureReason)>::Of<&IAPButtonUI::PurchaseFailed>(
            *this));
    OnIAPPurchased.Subscribe(NoAdsHandler());
  }
  if (store.initializationComplete())
    UpdateText();
  else if (priceLabel)
    priceLabel->text = "-";
}

void IAPButtonUI::UpdateUI(const SpriteRef& newCurrencyIcon) {
  if (!iapProduct) return;
  bool bundle = IsBundle(iapProduct->id);
  if (rewardLabel) {
    if (bundle) {
      rewardLabel->text = iapProduct->title;
      Vector3& at = rewardLabel->object().transform().localPosition;
      at.x = 0;
      at.z = 0;
    } else if (!iapProduct->rewards.empty()) {
      // An amount reads with its thousands apart ("50,000"); any other text stays as written.
      const std::string& reward = iapProduct->rewards.front().reward;
      std::optional<int32_t> amount = ParseInt(reward);
      rewardLabel->text = amount ? GroupedIntText(*amount) : reward;
    }
  }
  if (itemIcon) itemIcon->sprite = iapProduct->itemIcon;
  if (currencyIcon) {
    if (bundle)
      currencyIcon->object().SetActive(false);
    else
      currencyIcon->sprite = newCurrencyIcon;
  }
}

const Product* IAPButtonUI::GetProduct(const std::string& id) const {
  StorePurchasing& store = StorePurchasing::Of(engine());
  return store.initializationComplete() ? store.WithID(id) : nullptr;
}

void IAPButtonUI::UpdateText() {
  const Product* product = GetProduct(_productID);
  if (product == nullptr) return;
  if (useStoreValues) {
    if (titleLabel) titleLabel->text = product->metadata.localizedTitle;
    if (descriptionLabel) descriptionLabel->text = product->metadata.localizedDescription;
  }
  if (priceLabel && !product->metadata.localizedPriceString.empty())
    priceLabel->text = EditedPriceString(product->metadata.localizedPriceString);
}

std::string IAPButtonUI::EditedPriceString(const std::string& localizedString) {
  size_t comma = localizedString.find(',');
  if (comma == std::string::npos) return localizedString;
  // Three digits after the comma: it separates thousands, and every digit stays.
  if (comma + 3 < localizedString.size() && IsDigit(localizedString[comma + 1]) &&
      IsDigit(localizedString[comma + 2]) && IsDigit(localizedString[comma + 3]))
    return localizedString;
  // The comma and the two characters after it (whole characters, never half of one).
  size_t end = comma + 1;
  for (int i = 0; i < 2; i++) {
    if (end >= localizedString.size()) {
      Log::Info("EditedPriceString: \"" + localizedString +
                "\" has fewer than two characters after its comma");
      return localizedString;
    }
    end = std::min(localizedString.size(),
                   end + CharacterLength(static_cast<unsigned char>(localizedString[end])));
  }
  // Only a decimal part of zeros goes ("149,00 ₽" -> "149 ₽"): "1,99 €" is not "1 €", which
  // would show a price the player is not charged. (A change from dropping any two characters.)
  if (localizedString.compare(comma, 3, ",00") != 0) return localizedString;
  std::string edited = localizedString;
  edited.erase(comma, end - comma);
  return edited;
}

void IAPButtonUI::PurchaseComplete(const Product& product) {
  KeyValueStore& prefs = Prefs();
  {
    // The payment, the ownership and the transaction's paid mark become durable together, and
    // before the store hears the purchase confirmed (after this handler): a kill in between
    // leaves either none of them, and the store delivers the purchase again, or all of them.
    StoreTransaction transaction(prefs);
    if (startInit) {
      if (IsNoAdsProduct(_productID) && product.hasReceipt()) InAppRewardController::RemoveAds();
    } else {
      PayRewards(product);
    }
    if (product.hasReceipt() && product.definition.type == ProductType::NonConsumable)
      prefs.SetInt(nonConsumableItemPrefKey + _productID, 1);
  }
  if (OnIAPPurchased.HasSubscribers()) OnIAPPurchased.Raise(_productID);
  if (!prefs.HasKey(kAnalyticsKeyPrefix + _productID)) {
    AnalyticsEventer::AddLog("INAPP_" + _productID, {});
    prefs.SetInt(kAnalyticsKeyPrefix + _productID, 1);
  }
}

namespace {

// "150,000 coins, 100 crystals": what a product gives, as the player reads it.
std::string RewardsText(const IAPProduct& product, int32_t& coins) {
  std::string text;
  coins = 0;
  for (const IAPReward& reward : product.rewards) {
    std::string part;
    std::optional<int32_t> amount = ParseInt(reward.reward);
    switch (reward.type) {
      case InAppType::Coins:
        if (amount) coins += *amount;
        part = amount ? GroupedIntText(*amount) + " coins" : "";
        break;
      case InAppType::Crystals:
        part = amount ? GroupedIntText(*amount) + " crystals" : "";
        break;
      case InAppType::NoAds:
        part = "no more ads";
        break;
      case InAppType::VideoUnlock:
        part = "every video game open";
        break;
      case InAppType::VIPUnlock:
        part = "the VIP games";
        break;
    }
    if (part.empty()) continue;
    text += (text.empty() ? "" : ", ") + part;
  }
  return text;
}

}  // namespace

void IAPButtonUI::CelebratePurchase(const IAPProduct& product) {
  int32_t coins = 0;
  std::string contents = RewardsText(product, coins);
  std::string title = product.title.empty() ? "Thank you!" : product.title + "!";
  CelebrationQueue::Celebrate(
      {title, contents.empty() ? "Thank you!" : "You got " + contents, product.itemIcon, coins});
}

void IAPButtonUI::PayRewards(const Product& product) {
  if (!iapProduct) {
    Log::Warning("IAPButton " + _productID + " has no product to pay for");
    return;
  }
  KeyValueStore& prefs = Prefs();
  bool owned = prefs.HasKey(nonConsumableItemPrefKey + _productID);
  // The store reports a transaction again after a restart that came before it was confirmed,
  // and on a restore: its coins and crystals are paid the first time only.
  std::string paidKey =
      product.transactionID.empty() ? "" : kPaidTransactionKeyPrefix + product.transactionID;
  bool paidBefore = !paidKey.empty() && prefs.HasKey(paidKey);
  for (const IAPReward& reward : iapProduct->rewards) {
    try {
      switch (reward.type) {
        case InAppType::Coins:
          if (!owned && !paidBefore) InAppRewardController::ClaimMoney(reward.reward);
          break;
        case InAppType::Crystals:
          if (!owned && !paidBefore) InAppRewardController::ClaimCrystals(reward.reward);
          break;
        case InAppType::NoAds:
          InAppRewardController::RemoveAds();
          break;
        case InAppType::VideoUnlock:
          InAppRewardController::ClaimUnlockVideoItems();
          break;
        case InAppType::VIPUnlock:
          InAppRewardController::ClaimUnlockVIPContent();
          break;
      }
    } catch (const std::exception& e) {
      Log::Info(e.what());
    }
  }
  if (!paidKey.empty() && !paidBefore) prefs.SetInt(paidKey, 1);
  if (!owned && !paidBefore) CelebratePurchase(*iapProduct);
}

void IAPButtonUI::PurchaseFailed(const Product& /*product*/, PurchaseFailureReason /*reason*/) {
  if (auto* economy = RewardedVideoController::Instance.get()) {
    try {
      economy->PlayDeny();
    } catch (const std::exception& e) {
      Log::Info(e.what());
    }
  }
}

// When "vip" is bought, the vip button hides and saves the "noads" flag, which lets OnCreated hide
// a "noads" button that uses the same key prefix in later scenes. A "noads" button already on
// screen hides through the second branch. A "pack2" button stays, as it answers to its own id
// alone.
void IAPButtonUI::DisableNoAdsButton(std::string purchasedItemID) {
  if ((purchasedItemID == "vip" && _productID == "vip") ||
      (purchasedItemID == "pack2" && _productID == "pack2")) {
    Prefs().SetInt(nonConsumableItemPrefKey + "noads", 1);
    DisableButton();
  } else if (IsNoAdsProduct(purchasedItemID) && _productID == "noads") {
    DisableButton();
  }
}

void IAPButtonUI::DisableButton() {
  try {
    OnIAPPurchased.Unsubscribe(NoAdsHandler());
    object().SetActive(false);
  } catch (const std::exception& e) {
    Log::Info(e.what());
  }
}

void IAPButtonUI::EnableButton() {
  StartTask(ButtonActive(true));
}

Task IAPButtonUI::ButtonActive(bool /*unused*/) {
  co_await EndOfFrame{};
  Destroy(object());
}

void IAPButtonUI::RestoreClick() {
  if (button) button->colliderEnabled = false;
  if (titleLabel) titleLabel->object().SetActive(false);
  if (busyAnimation) busyAnimation->SetActive(true);
  routedAtRestore_ = StorePurchasing::Of(engine()).purchasesRouted();
  Restore();
}

void IAPButtonUI::OnTransactionsRestored(bool success) {
  Log::Info("Transactions restored: " + BoolText(success));
  if (!success) {
    // The player may try again: the button comes back as it was before the click. (A change
    // from stopping here with the button still disabled and busy: a dead, spinning button
    // helps nobody.)
    if (button) button->colliderEnabled = true;
    if (titleLabel) titleLabel->object().SetActive(true);
    if (busyAnimation) busyAnimation->SetActive(false);
    return;
  }
  Log::Info("Show Restore Success Dialog!");
  ShowWhatWasRestored();
  if (restoreWindow) restoreWindow->OpenWindow();
  Prefs().SetInt(kPurchasesRestoredKey, 1);
  if (!isSubscription) DisableButton();
}

// The store reports restored purchases before the restore's end; none since the click means
// the account had nothing to bring back, which the player is told rather than "restored".
void IAPButtonUI::ShowWhatWasRestored() {
  Label* label = restoreMessage.get();
  if (label == nullptr || routedAtRestore_ < 0) return;
  if (!restoredText_) restoredText_ = label->text;
  bool any = StorePurchasing::Of(engine()).purchasesRouted() > routedAtRestore_;
  label->text = any ? *restoredText_ : nothingRestoredText;
}

}  // namespace minihub
