// How the console names the store's products and shows what the store told about a
// subscription: include it where an operation taking a Product, or state holding a
// SubscriptionInfo, is declared for the console (platform/ui/clickable.h,
// platform/session/console_state.h).
//
//   call Store InAppController.OnDeferred vip     // the running store's product "vip"
#pragma once

#include <string>

#include "platform/engine/fields.h"
#include "platform/sdk/store/store_purchasing.h"
#include "platform/sdk/store/subscription_info.h"
#include "platform/session/console_values.h"

namespace minihub {

// A product of the running engine's store, by its id ("noads"); it prints as its id.
template <>
struct ConsoleValue<Product> {
  static constexpr const char* kLabel = "PRODUCT-ID";
  static void Read(const std::string& word, Product& out, FieldContext& context);
  static std::string Text(const Product& product) { return product.definition.id; }
};

// Every answer by name, dates in ISO 8601, spans as "d.hh:mm:ss", as one JSON object.
template <>
struct ConsoleValue<SubscriptionInfo> {
  static std::string Text(const SubscriptionInfo& info);
};

}  // namespace minihub
