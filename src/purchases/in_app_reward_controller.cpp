/*
 * Turns one reward of a purchase into its effect through static calls that need no component
 * instance. Coins and crystals both depend on the economy controller's Instance and parse their
 * text before a balance changes; RemoveAds goes to AdsManager, and the other claims end at their
 * log line.
 */
#include "purchases/in_app_reward_controller.h"

#include "ads/ads_manager.h"
#include "economy/crystal_balance.h"
#include "economy/rewarded_video_controller.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(InAppRewardController);
MINIHUB_CALLABLE_STATIC(InAppRewardController, ClaimMoney);
MINIHUB_CALLABLE_STATIC(InAppRewardController, ClaimCrystals);
MINIHUB_CALLABLE_STATIC(InAppRewardController, ClaimUnlockVideoItems);
MINIHUB_CALLABLE_STATIC(InAppRewardController, ClaimUnlockVIPContent);
MINIHUB_CALLABLE_STATIC(InAppRewardController, ClaimGameItem);
MINIHUB_CALLABLE_STATIC(InAppRewardController, ClaimCustom);
MINIHUB_CALLABLE_STATIC(InAppRewardController, RemoveAds);
MINIHUB_CALLABLE_STATIC(InAppRewardController, UnlockCategoty);

void InAppRewardController::ClaimMoney(const std::string& value) {
  // The text is parsed before anything is credited, so a bad one leaves the balance as it was:
  // "50000" adds 50000, while "5k" throws and the log line is not reached. Without an economy
  // controller the text is not parsed at all, so nothing is credited or thrown.
  if (auto* economy = RewardedVideoController::Instance.get()) {
    std::optional<int32_t> amount = ParseInt(value);
    if (!amount)
      throw InvalidRewardAmount("InvalidRewardAmount: the coin amount \"" + value +
                                "\" is not a whole number");
    economy->AddCurrency(*amount, true, false);
  }
  Log::Info("Money Added +" + value);
}

void InAppRewardController::ClaimCrystals(const std::string& value) {
  // Kept beside the coins, by the same economy: the store's top bar shows them.
  if (auto* economy = RewardedVideoController::Instance.get()) {
    std::optional<int32_t> amount = ParseInt(value);
    if (!amount)
      throw InvalidRewardAmount("InvalidRewardAmount: the crystal amount \"" + value +
                                "\" is not a whole number");
    // A static call has no engine of its own, so the preferences that hold the crystals are
    // reached through the economy controller's engine.
    CrystalBalance::Add(economy->engine().prefs(), *amount);
  }
  Log::Info("Crystals Added +" + value);
}

void InAppRewardController::ClaimUnlockVideoItems() {
  Log::Info("Unlock Video Items!");
}

void InAppRewardController::ClaimUnlockVIPContent() {
  Log::Info("Unlock VIP Content!");
}

void InAppRewardController::ClaimGameItem(const std::string& rewardValue) {
  Log::Info("ClaimGameItem +" + rewardValue);
}

void InAppRewardController::ClaimCustom(const std::string& rewardValue) {
  Log::Info("ClaimCustom +" + rewardValue);
}

void InAppRewardController::RemoveAds() {
  AdsManager::DisableAds();
  Log::Info("InApp RemoveAds!");
}

void InAppRewardController::UnlockCategoty(int32_t numCat) {
  Log::Info("UnlockCategoty +" + IntText(numCat));
}

}  // namespace minihub
