// IAds: the abstract ads provider behind the AdsManager facade.
//
//   class MyProvider : public IAds { void InitAds() override { ...; AdsManager::InitAds(*this); }
//   ... };
//
// A provider raises OnRewardedAdComplete at every end report of a rewarded video (reward granted,
// or the video closed); the facade listens to it once the provider registers.
#pragma once

#include <functional>

#include "platform/engine/component.h"
#include "platform/engine/event.h"

namespace minihub {

class IAds : public Component {
 public:
  // Called once if the user earns the reward; may be empty.
  using RewardCallback = std::function<void()>;

  Event<> OnRewardedAdComplete;

  // In slot order.
  virtual void InitAds() = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual void ShowInterstitial() = 0;
  virtual void ShowRewarded(RewardCallback rewardCallback) = 0;
  virtual void DisableAds() = 0;
  virtual bool IsRewardedAvailable() = 0;

  void SubscribeRewardedAdComplete(const Event<>::Handler& handler) {
    OnRewardedAdComplete.Subscribe(handler);
  }
  void UnsubscribeRewardedAdComplete(const Event<>::Handler& handler) {
    OnRewardedAdComplete.Unsubscribe(handler);
  }
  bool OnRewardedAdCompleteIsNull() const { return !OnRewardedAdComplete.HasSubscribers(); }
  void RewardedAdCompleteEvent() {
    if (!OnRewardedAdCompleteIsNull()) OnRewardedAdComplete.Raise();
  }
};

}  // namespace minihub
