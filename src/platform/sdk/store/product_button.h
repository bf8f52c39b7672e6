// ProductButton: the purchasing package's button component for one store product, or the
// restore button. The store screen's own button derives from it.
//
//   button.productId = "money50000";
//   StorePurchasing::Of(engine).AddButton(button);    // now gets the product's reports
//   button.onPurchaseComplete.Subscribe(...);        // (product)
//   button.onPurchaseFailed.Subscribe(...);          // (product, reason)
//   button.PurchaseProduct();                        // a click: buy productId
//
// The package calls onPurchaseComplete / onPurchaseFailed of every registered button whose
// productId is the purchased product, and a restore button's OnTransactionsRestored when the
// restore it started ends.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/sdk/store/store_purchasing.h"

namespace minihub {

enum class ProductButtonType : int32_t { Purchase = 0, Restore = 1 };

template <>
struct EnumNames<ProductButtonType> {
  static constexpr std::pair<ProductButtonType, const char*> values[] = {
      {ProductButtonType::Purchase, "Purchase"}, {ProductButtonType::Restore, "Restore"}};
};

class ProductButton : public Component {
 public:
  std::string productId;
  ProductButtonType buttonType = ProductButtonType::Purchase;
  // Confirm a completed purchase to the store at once (else it stays open at the store).
  bool consumePurchase = true;

  Event<const Product&> onPurchaseComplete;
  Event<const Product&, PurchaseFailureReason> onPurchaseFailed;

  // Buys productId.
  void PurchaseProduct();
  // Asks the store for the account's purchases again; OnTransactionsRestored tells the end.
  void Restore();
  virtual void OnTransactionsRestored(bool success);
  // Shows the product's store texts; the package's button has none of its own.
  virtual void UpdateText() {}

  static void DescribeFields(FieldTable<ProductButton>& t) {
    t.Field("productId", &ProductButton::productId)
        .Field("buttonType", &ProductButton::buttonType)
        .Field("consumePurchase", &ProductButton::consumePurchase);
  }
};

}  // namespace minihub
