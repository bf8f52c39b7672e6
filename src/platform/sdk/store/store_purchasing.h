// The store's purchasing package as the app needs it: the store connection with its priced
// products, receipts and transaction ids, purchases and restores, the product buttons that the
// package routes its reports to, and the Apple store's extension.
//
//   StorePurchasing& store = StorePurchasing::Of(engine);   // the simulation unless provided
//   store.OnInitialized.Subscribe(...);                     // (controller, extensions, catalog)
//   store.AddButton(button);                                // reports for button.productId
//   store.InitiatePurchase("money50000");                   // later: the button's events
//
// The store connection starts when the package is first used and reports once, in a later
// frame. A completed purchase goes to every registered button whose productId is the product's
// id; it is confirmed to the store at once when one of them has consumePurchase, else it stays
// open and the store delivers it again at the next start. Every call is made on the frame
// thread and every report is raised there, never inside the call that caused it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class Engine;
class ProductButton;

enum class ProductType : int32_t { Consumable = 0, NonConsumable = 1, Subscription = 2 };

template <>
struct EnumNames<ProductType> {
  static constexpr std::pair<ProductType, const char*> values[] = {
      {ProductType::Consumable, "Consumable"},
      {ProductType::NonConsumable, "NonConsumable"},
      {ProductType::Subscription, "Subscription"}};
};

// Why the store refused or dropped a purchase.
enum class PurchaseFailureReason : int32_t {
  StoreUnavailable = 0,    // no connection to the store yet
  ProductUnavailable = 1,  // not in the catalog, or not for sale
  AlreadyPending = 2,      // an earlier purchase of the product is still open
  AlreadyOwned = 3,        // a non-consumable the account owns
  PaymentDeclined = 4,
  UserCancelled = 5,
  Unknown = 6,
};

template <>
struct EnumNames<PurchaseFailureReason> {
  static constexpr std::pair<PurchaseFailureReason, const char*> values[] = {
      {PurchaseFailureReason::StoreUnavailable, "StoreUnavailable"},
      {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
      {PurchaseFailureReason::AlreadyPending, "AlreadyPending"},
      {PurchaseFailureReason::AlreadyOwned, "AlreadyOwned"},
      {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
      {PurchaseFailureReason::UserCancelled, "UserCancelled"},
      {PurchaseFailureReason::Unknown, "Unknown"}};
};

// One product of the catalog the app is set up with (a data asset), as the store lists it.
struct CatalogProduct {
  std::string id;
  std::string storeSpecificId;  // the store's own name; the id when empty
  ProductType type = ProductType::Consumable;
  std::string title;
  std::string description;
  std::string priceText;  // as the store shows it in the player's currency: "$0.99", "149,00 ₽"
  double price = 0;
  std::string currencyCode = "USD";
  bool available = true;
  // Subscriptions only: the introductory offer, "" for none.
  std::string introductoryPrice;
  std::string introductoryPeriod;  // ISO-8601 duration, "P7D"
  int64_t introductoryCycles = 0;
  std::string subscriptionPeriod = "P1M";
  bool freeTrial = false;

  static void DescribeFields(FieldTable<CatalogProduct>& t);
};

struct ProductCatalog {
  std::vector<CatalogProduct> products;

  const CatalogProduct* Find(const std::string& id) const;
  static void DescribeFields(FieldTable<ProductCatalog>& t);
};

struct ProductDefinition {
  std::string id;
  std::string storeSpecificId;
  ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
  std::string localizedPriceString;
  std::string localizedTitle;
  std::string localizedDescription;
  std::string isoCurrencyCode;
  double localizedPrice = 0;
};

// A product as the connected store knows it; receipt and transaction id are those of the
// product's latest purchase on this account.
struct Product {
  ProductDefinition definition;
  ProductMetadata metadata;
  bool availableToPurchase = true;
  std::optional<std::string> receipt;
  std::string transactionID;

  bool hasReceipt() const { return receipt.has_value(); }
};

// The numeric price as the store writes it: "0.99", "1299.00".
std::string PriceNumberText(double price);

class StoreController {
 public:
  virtual ~StoreController() = default;
  // Every product of the catalog, in catalog order.
  virtual const std::vector<Product>& products() const = 0;
  virtual void InitiatePurchase(const std::string& productId) = 0;
  // Ends an open purchase at the store: a consumable can be bought again, an owned product
  // is no longer delivered at start-up as unfinished.
  virtual void ConfirmPendingPurchase(const Product& product) = 0;

  const Product* WithID(const std::string& productId) const;
};

class AppleExtensions {
 public:
  virtual ~AppleExtensions() = default;
  // Told of a purchase that waits for someone's approval (it completes or fails later).
  virtual void RegisterPurchaseDeferredListener(std::function<void(const Product&)> listener) = 0;
  // Store-specific product id -> the introductory offer's description (JSON text).
  virtual std::map<std::string, std::string> GetIntroductoryPriceDictionary() const = 0;
};

class ExtensionProvider {
 public:
  virtual ~ExtensionProvider() = default;
  virtual AppleExtensions* GetAppleExtensions() = 0;  // null where the store has none
};

class StorePurchasing : public StoreController, public ExtensionProvider {
 public:
  // Raised once, when the store connection is ready.
  Event<StoreController*, ExtensionProvider*, const ProductCatalog*> OnInitialized;

  virtual bool initializationComplete() const = 0;
  virtual const ProductCatalog& catalog() const = 0;
  // Delivers the account's owned products again (as completed purchases), then tells `done`.
  virtual void RestoreTransactions(std::function<void(bool success)> done) = 0;

  // Routes this button's product's reports to it from now on (a second call changes nothing).
  void AddButton(ProductButton& button);
  std::vector<ProductButton*> ButtonsFor(const std::string& productId) const;
  // Completed purchases reported so far, restored ones included: a restore that brought back
  // nothing leaves it as it was.
  int64_t purchasesRouted() const { return purchasesRouted_; }

  // The engine's package: the one provided to its services, else a new simulation provided
  // there (which starts its store connection).
  static StorePurchasing& Of(Engine& engine);

 protected:
  // For implementations, on the frame thread. A completed purchase: every button of the
  // product is told; true when it is to be confirmed to the store at once.
  bool RoutePurchase(const Product& product);
  void RouteFailure(const Product& product, PurchaseFailureReason reason);

 private:
  std::vector<Ref<ProductButton>> buttons_;
  int64_t purchasesRouted_ = 0;
};

}  // namespace minihub
