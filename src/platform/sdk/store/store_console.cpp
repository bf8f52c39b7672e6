#include "platform/sdk/store/store_console.h"

#include "platform/engine/engine.h"
#include "platform/engine/text.h"

namespace minihub {

void ConsoleValue<Product>::Read(const std::string& word, Product& out, FieldContext& context) {
  Engine* engine = Engine::CurrentOrNull();
  // Looked up, never made: a console line must not start a store connection.
  StorePurchasing* store = engine != nullptr ? engine->services().Get<StorePurchasing>() : nullptr;
  if (store == nullptr) context.Fail("there is no store in this run");
  if (const Product* product = store->WithID(word)) {
    out = *product;
    return;
  }
  std::string ids;
  for (const Product& product : store->products())
    ids += (ids.empty() ? "" : ", ") + product.definition.id;
  context.Fail("the store has no product \"" + ShortQuote(word) + "\" (" +
               (ids.empty() ? "it has none" : "it has " + ids) + ")");
}

std::string ConsoleValue<SubscriptionInfo>::Text(const SubscriptionInfo& info) {
  auto answer = [](SubscriptionAnswer a) { return SubscriptionAnswerText(a); };
  Json text = {{"productId", info.productId},
               {"purchaseDate", FormatIso8601(info.purchaseDate)},
               {"expireDate", FormatIso8601(info.expireDate)},
               {"isSubscribed", answer(info.isSubscribed)},
               {"isExpired", answer(info.isExpired)},
               {"isCancelled", answer(info.isCancelled)},
               {"isFreeTrial", answer(info.isFreeTrial)},
               {"isAutoRenewing", answer(info.isAutoRenewing)},
               {"remainingTime", TimeSpanText(info.remainingTime)},
               {"isIntroductoryPricePeriod", answer(info.isIntroductoryPricePeriod)},
               {"introductoryPrice", info.introductoryPrice},
               {"introductoryPricePeriod", TimeSpanText(info.introductoryPricePeriod)},
               {"introductoryPricePeriodCycles", info.introductoryPricePeriodCycles}};
  return text.dump();
}

}  // namespace minihub
