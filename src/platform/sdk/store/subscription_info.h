// What a subscription's receipt says about it, and the check whether a receipt can say it.
//
//   if (product.hasReceipt() && ReceiptSupportsSubscriptionQueries(*product.receipt)) {
//     SubscriptionInfo info = SubscriptionInfo::From(product, introJson, clock.NowUtc());
//     if (info.isSubscribed == SubscriptionAnswer::True) ...
//   }
//
// Receipts are JSON objects; a receipt from an older store that lacks the purchase time or the
// product id cannot serve these queries. The introductory-price entry is the JSON text the
// Apple extension's table holds for the product ({"price":"$0.99","period":"P7D","cycles":1}).
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/engine/clock.h"
#include "platform/sdk/store/store_purchasing.h"

namespace minihub {

// The store's three-valued answer: a store may not know.
enum class SubscriptionAnswer { True, False, Unsupported };
const char* SubscriptionAnswerText(SubscriptionAnswer answer);  // "True", "False", "Unsupported"

bool ReceiptSupportsSubscriptionQueries(const std::string& receipt);

// "P7D", "P2W", "P1M" (30 days), "P1Y" (365 days), at most 1000 units; false for anything else.
bool ParseStorePeriod(const std::string& text, std::chrono::seconds& out);
// A time span as "d.hh:mm:ss" ("00:05:00" under a day).
std::string TimeSpanText(std::chrono::seconds span);

struct SubscriptionInfo {
  std::string productId;
  WallTime purchaseDate;
  WallTime expireDate;  // the next billing date
  SubscriptionAnswer isSubscribed = SubscriptionAnswer::Unsupported;
  SubscriptionAnswer isExpired = SubscriptionAnswer::Unsupported;
  SubscriptionAnswer isCancelled = SubscriptionAnswer::Unsupported;
  SubscriptionAnswer isFreeTrial = SubscriptionAnswer::Unsupported;
  SubscriptionAnswer isAutoRenewing = SubscriptionAnswer::Unsupported;
  std::chrono::seconds remainingTime{0};  // until the next billing date, never negative
  SubscriptionAnswer isIntroductoryPricePeriod = SubscriptionAnswer::Unsupported;
  std::string introductoryPrice;
  std::chrono::seconds introductoryPricePeriod{0};
  int64_t introductoryPricePeriodCycles = 0;

  // Throws std::invalid_argument when the product has no receipt that supports the queries.
  static SubscriptionInfo From(const Product& product, const std::string& introductoryEntry,
                               WallTime now);
};

}  // namespace minihub
