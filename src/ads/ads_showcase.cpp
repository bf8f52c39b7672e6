/*
 * Turns the scene's two button operations into facade calls and keeps the running reward count on
 * a label. The count grows when the facade calls back into Rewarded, not on the click.
 */
#include "ads/ads_showcase.h"

#include "ads/ads_manager.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(AdsShowcase);
MINIHUB_CLICKABLE(AdsShowcase, WatchVideo);
MINIHUB_CLICKABLE(AdsShowcase, ShowInterstitial);

void AdsShowcase::WatchVideo() {
  if (!AdsManager::IsRewardedAvailable()) {
    Log::Info("Showcase: no video ready yet");
    return;
  }
  // Subscribed before the show, so the handler is in place however soon the end report comes.
  AdsManager::OnRewardedVideoShown.Subscribe(Delegate<void()>::Of<&AdsShowcase::Rewarded>(*this));
  AdsManager::ShowRewarded();
}

void AdsShowcase::ShowInterstitial() {
  AdsManager::ShowInterstitial(true);
}

void AdsShowcase::Rewarded() {
  ++rewards;
  Show();
}

void AdsShowcase::Show() {
  // The label is optional; without one the count still grows.
  if (Label* label = rewardsLabel.get()) label->text = "Rewards: " + IntText(rewards);
}

}  // namespace minihub
