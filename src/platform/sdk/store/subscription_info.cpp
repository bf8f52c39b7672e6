/*
 * Answers questions about a subscription from the JSON text of its receipt, the store's
 * introductory offer and a given time. A receipt is first checked for a product id and a purchase
 * time, then read field by field; optional fields that are absent or of the wrong type become
 * Unsupported or empty text instead of errors. Expiry and the offer's end are compared with the
 * time passed in, so the result is a snapshot and does not update itself.
 */
#include "platform/sdk/store/subscription_info.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>

#include "platform/engine/text.h"

namespace minihub {

namespace {

// Bad JSON gives an empty result without throwing, and so does valid JSON that is not an object,
// such as a list or a number.
std::optional<nlohmann::json> ParseObject(const std::string& text) {
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded() || !json.is_object()) return std::nullopt;
  return json;
}

std::string StringMember(const nlohmann::json& json, const char* name) {
  auto it = json.find(name);
  return it != json.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A missing or non-boolean member is Unsupported, which keeps "the store does not say" apart from
// a plain False.
SubscriptionAnswer BoolMember(const nlohmann::json& json, const char* name) {
  auto it = json.find(name);
  if (it == json.end() || !it->is_boolean()) return SubscriptionAnswer::Unsupported;
  return it->get<bool>() ? SubscriptionAnswer::True : SubscriptionAnswer::False;
}

SubscriptionAnswer Answer(bool value) {
  return value ? SubscriptionAnswer::True : SubscriptionAnswer::False;
}

}  // namespace

const char* SubscriptionAnswerText(SubscriptionAnswer answer) {
  switch (answer) {
    case SubscriptionAnswer::True:
      return "True";
    case SubscriptionAnswer::False:
      return "False";
    case SubscriptionAnswer::Unsupported:
      return "Unsupported";
  }
  return "Unsupported";
}

bool ReceiptSupportsSubscriptionQueries(const std::string& receipt) {
  auto json = ParseObject(receipt);
  if (!json) return false;
  WallTime purchased;
  return !StringMember(*json, "ProductID").empty() &&
         ParseIso8601(StringMember(*json, "PurchaseTime"), purchased);
}

// Reads "P", a whole number and one unit letter. For "P2W" the middle part is "2", giving 2 * 7 *
// 86400 = 1209600 seconds. On failure out is left as it was.
bool ParseStorePeriod(const std::string& text, std::chrono::seconds& out) {
  if (text.size() < 3 || text.front() != 'P') return false;
  auto count = ParseInt(std::string_view(text).substr(1, text.size() - 2));
  // A sign or space is refused by looking at the character itself, so "P+1D" fails however
  // ParseInt treats it. Zero is accepted.
  if (!count || *count < 0 || *count > 1000 || text[1] == '+' || text[1] == '-' || text[1] == ' ')
    return false;
  int64_t days = 0;
  switch (text.back()) {
    case 'D':
      days = 1;
      break;
    case 'W':
      days = 7;
      break;
    case 'M':
      days = 30;
      break;
    case 'Y':
      days = 365;
      break;
    default:
      return false;
  }
  // Multiplied in 64 bits: the largest period, 1000 years of 365 days, is 31536000000 seconds and
  // would not fit in 32.
  out = std::chrono::seconds(int64_t{*count} * days * 86400);
  return true;
}

// Days are written only when there is at least one: 90061 seconds give "1.01:01:01", and 3661 give
// "01:01:01".
std::string TimeSpanText(std::chrono::seconds span) {
  int64_t total = span.count();
  std::string text = total < 0 ? "-" : "";
  total = total < 0 ? -total : total;
  int64_t days = total / 86400;
  if (days > 0) text += IntText(days) + ".";
  text +=
      PadInt(total / 3600 % 24, 2) + ":" + PadInt(total / 60 % 60, 2) + ":" + PadInt(total % 60, 2);
  return text;
}

SubscriptionInfo SubscriptionInfo::From(const Product& product,
                                        const std::string& introductoryEntry, WallTime now) {
  // Everything below relies on this check: the receipt exists, parses as an object and has a
  // readable purchase time.
  if (!product.hasReceipt() || !ReceiptSupportsSubscriptionQueries(*product.receipt))
    throw std::invalid_argument("the receipt of " + product.definition.id +
                                " cannot serve subscription queries");
  nlohmann::json receipt = *ParseObject(*product.receipt);
  SubscriptionInfo info;
  info.productId = StringMember(receipt, "ProductID");
  ParseIso8601(StringMember(receipt, "PurchaseTime"), info.purchaseDate);
  bool hasExpiry = ParseIso8601(StringMember(receipt, "ExpiryTime"), info.expireDate);
  // Without an expiry the date falls back to the purchase date, while isExpired, isSubscribed and
  // remainingTime are left at their initial values.
  if (!hasExpiry) info.expireDate = info.purchaseDate;
  info.isCancelled = BoolMember(receipt, "Cancelled");
  info.isFreeTrial = BoolMember(receipt, "FreeTrial");
  info.isAutoRenewing = BoolMember(receipt, "AutoRenewing");
  if (hasExpiry) {
    // The moment of expiry itself already counts as expired.
    bool expired = now >= info.expireDate;
    info.isExpired = Answer(expired);
    info.isSubscribed = Answer(!expired);
    info.remainingTime =
        std::max(std::chrono::seconds(0),
                 std::chrono::duration_cast<std::chrono::seconds>(info.expireDate - now));
  }
  auto intro = ParseObject(introductoryEntry);
  if (!intro) {
    // Empty text means there is no offer, so the answer is False; text that is not a JSON object
    // leaves the question open.
    info.isIntroductoryPricePeriod =
        introductoryEntry.empty() ? SubscriptionAnswer::False : SubscriptionAnswer::Unsupported;
    return info;
  }
  info.introductoryPrice = StringMember(*intro, "price");
  std::chrono::seconds period{0};
  bool hasPeriod = ParseStorePeriod(StringMember(*intro, "period"), period);
  info.introductoryPricePeriod = period;
  auto cycles = intro->find("cycles");
  if (cycles != intro->end() && cycles->is_number_integer())
    info.introductoryPricePeriodCycles = cycles->get<int64_t>();
  if (!hasPeriod) {
    info.isIntroductoryPricePeriod = SubscriptionAnswer::Unsupported;
  } else {
    // A receipt is outside text: a cycle count beyond a hundred is no real offer.
    int64_t cycles = std::clamp<int64_t>(info.introductoryPricePeriodCycles, 0, 100);
    // With a period of "P7D" and one cycle the offer ends seven days after the purchase. With no
    // cycles it ends at the purchase itself.
    auto introEnd = info.purchaseDate + period * cycles;
    info.isIntroductoryPricePeriod = Answer(now < introEnd);
  }
  return info;
}

}  // namespace minihub
