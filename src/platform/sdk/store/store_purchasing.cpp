#include "platform/sdk/store/store_purchasing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/engine.h"
#include "platform/sdk/store/product_button.h"
#include "platform/sdk/store/simulated_store.h"

namespace minihub {

void CatalogProduct::DescribeFields(FieldTable<CatalogProduct>& t) {
  t.Field("id", &CatalogProduct::id)
      .Field("storeSpecificId", &CatalogProduct::storeSpecificId)
      .Field("type", &CatalogProduct::type)
      .Field("title", &CatalogProduct::title)
      .Field("description", &CatalogProduct::description)
      .Field("priceText", &CatalogProduct::priceText)
      .Field("price", &CatalogProduct::price)
      .Field("currencyCode", &CatalogProduct::currencyCode)
      .Field("available", &CatalogProduct::available)
      .Field("introductoryPrice", &CatalogProduct::introductoryPrice)
      .Field("introductoryPeriod", &CatalogProduct::introductoryPeriod)
      .Field("introductoryCycles", &CatalogProduct::introductoryCycles)
      .Field("subscriptionPeriod", &CatalogProduct::subscriptionPeriod)
      .Field("freeTrial", &CatalogProduct::freeTrial);
}

// The first match wins if an id occurs twice, and null means there is none. The pointer leads into
// the products vector, so changing that vector can invalidate it.
const CatalogProduct* ProductCatalog::Find(const std::string& id) const {
  for (const CatalogProduct& product : products)
    if (product.id == id) return &product;
  return nullptr;
}

void ProductCatalog::DescribeFields(FieldTable<ProductCatalog>& t) {
  t.Field("products", &ProductCatalog::products);
}

std::string PriceNumberText(double price) {
  // Infinity and NaN would otherwise be printed as words instead of a number.
  if (!std::isfinite(price)) return "0.00";
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", price);
  return text;
}

const Product* StoreController::WithID(const std::string& productId) const {
  for (const Product& product : products())
    if (product.definition.id == productId) return &product;
  return nullptr;
}

void StorePurchasing::AddButton(ProductButton& button) {
  for (const Ref<ProductButton>& known : buttons_)
    if (known == &button) return;
  // Drops references to buttons that are gone, so the list does not keep growing as scenes come
  // and go.
  std::erase_if(buttons_, [](const Ref<ProductButton>& known) { return !known; });
  buttons_.emplace_back(button);
}

std::vector<ProductButton*> StorePurchasing::ButtonsFor(const std::string& productId) const {
  std::vector<ProductButton*> found;
  for (const Ref<ProductButton>& button : buttons_)
    if (button && button->productId == productId) found.push_back(button.get());
  return found;
}

bool StorePurchasing::RoutePurchase(const Product& product) {
  bool confirm = false;
  purchasesRouted_++;
  // A copy: a handler may register more buttons.
  std::vector<Ref<ProductButton>> buttons = buttons_;
  for (const Ref<ProductButton>& button : buttons) {
    if (!button || button->productId != product.definition.id) continue;
    confirm = confirm || button->consumePurchase;
    try {
      button->onPurchaseComplete.Raise(product);
    } catch (...) {
      Engine::LogException(button->TypeName() + " purchase report", std::current_exception());
    }
  }
  return confirm;
}

void StorePurchasing::RouteFailure(const Product& product, PurchaseFailureReason reason) {
  // Copied for the same reason as in RoutePurchase: adding a button during the loop could move the
  // vector's elements.
  std::vector<Ref<ProductButton>> buttons = buttons_;
  for (const Ref<ProductButton>& button : buttons) {
    if (!button || button->productId != product.definition.id) continue;
    try {
      button->onPurchaseFailed.Raise(product, reason);
    } catch (...) {
      Engine::LogException(button->TypeName() + " purchase report", std::current_exception());
    }
  }
}

StorePurchasing& StorePurchasing::Of(Engine& engine) {
  if (StorePurchasing* store = engine.services().Get<StorePurchasing>()) return *store;
  return SimulatedStore::Install(engine);
}

}  // namespace minihub
