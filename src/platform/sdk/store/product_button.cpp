/*
 * Passes the button's purchase and restore clicks to the engine's store, and hands the end of a
 * restore back to the button.
 */
#include "platform/sdk/store/product_button.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(ProductButton);
MINIHUB_CLICKABLE(ProductButton, PurchaseProduct);
MINIHUB_CLICKABLE(ProductButton, Restore);

void ProductButton::PurchaseProduct() {
  StorePurchasing::Of(engine()).InitiatePurchase(productId);
}

void ProductButton::Restore() {
  // The answer can come in a later frame, so the callback tests this reference before using the
  // button.
  Ref<ProductButton> self(this);
  StorePurchasing::Of(engine()).RestoreTransactions([self](bool success) {
    if (self) self->OnTransactionsRestored(success);
  });
}

void ProductButton::OnTransactionsRestored(bool /*success*/) {}

}  // namespace minihub
