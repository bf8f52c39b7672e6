#include "platform/sdk/store/store_console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/sdk/store/simulated_store.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::HasSubstr;

ProductCatalog TwoProducts() {
  ProductCatalog catalog;
  for (const char* id : {"coins", "club"}) {
    CatalogProduct product;
    product.id = id;
    product.priceText = "$0.99";
    catalog.products.push_back(product);
  }
  return catalog;
}

class StoreConsoleTest : public EngineTest {
 protected:
  // Reads the word as a Product argument; the failure's text, or "" when it read.
  std::string Read(const std::string& word, Product& out) {
    FieldContext context;
    context.field = "OnDeferred argument 1";
    try {
      ConsoleValue<Product>::Read(word, out, context);
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }
};

TEST_F(StoreConsoleTest, AProductIsNamedByItsIdInTheRunningStore) {
  Product product;
  // No store yet: the console does not start one.
  EXPECT_THAT(Read("coins", product), HasSubstr("there is no store in this run"));
  EXPECT_EQ(engine().services().Get<StorePurchasing>(), nullptr);

  SimulatedStore::Install(engine(), StoreAccount::InMemory(), TwoProducts());
  EXPECT_EQ(Read("club", product), "");
  EXPECT_EQ(product.definition.id, "club");
  EXPECT_EQ(ConsoleText(product), "club");
  EXPECT_THAT(Read("gems", product),
              HasSubstr("the store has no product \"gems\" (it has coins, club)"));
  EXPECT_EQ(product.definition.id, "club");  // unchanged by the failed read
  EXPECT_EQ(ConsoleTypeLabel<const Product&>(), "PRODUCT-ID");
}

TEST(StoreConsoleText, ASubscriptionPrintsEveryAnswerAndNoneIsNull) {
  SubscriptionInfo info;
  info.productId = "club";
  ASSERT_TRUE(ParseIso8601("2024-01-15T08:00:00Z", info.purchaseDate));
  info.expireDate = info.purchaseDate + std::chrono::hours(24 * 30);
  info.isSubscribed = SubscriptionAnswer::True;
  info.isExpired = SubscriptionAnswer::False;
  info.remainingTime = std::chrono::hours(36);
  info.introductoryPrice = "$0.49";
  info.introductoryPricePeriodCycles = 2;
  EXPECT_EQ(ConsoleText(std::optional<SubscriptionInfo>(info)),
            R"({"productId":"club","purchaseDate":"2024-01-15T08:00:00Z",)"
            R"("expireDate":"2024-02-14T08:00:00Z","isSubscribed":"True","isExpired":"False",)"
            R"("isCancelled":"Unsupported","isFreeTrial":"Unsupported",)"
            R"("isAutoRenewing":"Unsupported","remainingTime":"1.12:00:00",)"
            R"("isIntroductoryPricePeriod":"Unsupported","introductoryPrice":"$0.49",)"
            R"("introductoryPricePeriod":"00:00:00","introductoryPricePeriodCycles":2})");
  EXPECT_EQ(ConsoleText(std::optional<SubscriptionInfo>()), "null");
}

}  // namespace
}  // namespace minihub
