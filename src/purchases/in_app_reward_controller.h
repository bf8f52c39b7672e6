// InAppRewardController: the claims that turn a completed purchase into its effect, one per
// reward of the purchased product (the purchase button calls them).
//
//   InAppRewardController::ClaimMoney("50000");   // coins through the economy controller
//   InAppRewardController::RemoveAds();           // banners and interstitials off for good
//
// Each claim logs one info line. ClaimMoney and ClaimCrystals throw InvalidRewardAmount, before
// their line, for an amount that is not a whole 32-bit number; the caller logs it and goes on.
// Crystals go to CrystalBalance (shown in the store, spent nowhere yet). Video and VIP unlocks,
// game items, custom rewards and categories are only logged: the economy keeps no balance or
// switch that they could change.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

#include "platform/engine/component.h"

namespace minihub {

class InvalidRewardAmount : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

class InAppRewardController : public Component {
 public:
  static void ClaimMoney(const std::string& value);
  static void ClaimCrystals(const std::string& value);
  static void ClaimUnlockVideoItems();
  static void ClaimUnlockVIPContent();
  static void ClaimGameItem(const std::string& rewardValue);
  static void ClaimCustom(const std::string& rewardValue);
  static void RemoveAds();
  static void UnlockCategoty(int32_t numCat);
};

}  // namespace minihub
