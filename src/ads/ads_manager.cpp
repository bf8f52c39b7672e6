/*
 * Keeps the static state behind all ad requests and forwards them to the one registered provider.
 * Registration through InitAds opens the gate: until isInit is set, show requests are dropped and
 * DisableAds waits on the init event. Ordinary interstitials are paced by a cooldown whose end
 * time is static while its timer runs on a facade component, so the timer can move to another
 * facade when its owner is destroyed. Rewards are paid through the callback handed to the
 * provider, and the provider's end reports then clear the one-shot listeners.
 */
#include "ads/ads_manager.h"

#include <algorithm>

#include "ads/i_ads.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/singleton.h"
#include "platform/engine/text.h"
#include "platform/session/static_events.h"

namespace minihub {

namespace {
// Scheduling and cancelling the timer must use the same name, or EndCooldown would leave the old
// timer running.
constexpr const char* kCooldownInvoke = "UpdateInterstitialAvailable";
// Only used when no facade exists to say otherwise.
constexpr float kDefaultCooldownSeconds = 60;

double Now() {
  return Engine::Current().time().exactTime;
}
}  // namespace

MINIHUB_REGISTER_COMPONENT(AdsManager);
MINIHUB_STATIC_EVENT(AdsManager, OnRewardedVideoShown);
MINIHUB_STATIC_EVENT(AdsManager, OnRewardedVideoShown_Lock);
MINIHUB_STATIC_EVENT(AdsManager, OnAdsInitEvent);
MINIHUB_STATIC_EVENT(AdsManager, OnAdsNotInitEvent);
MINIHUB_PROCESS_STATICS(AdsManager) {
  AdsManager::ResetStatics();
}

void AdsManager::ResetStatics() {
  Instance = {};
  adsScript = {};
  OnRewardedVideoShown.Clear();
  OnRewardedVideoShown_Lock.Clear();
  OnAdsInitEvent.Clear();
  OnAdsNotInitEvent.Clear();
  isInit = false;
  canShowInterstitial = true;
  cooldownEnd_ = 0;
  cooldownOwner_ = {};
}

bool AdsManager::Logging() {
  return Instance && Instance->useLogging;
}

void AdsManager::InitAwake() {
  // A facade that is not published stops here and does not take over the timer.
  if (!PublishInstance(*this, Instance, dntDestroyOnLoad)) return;
  // A cooldown whose facade was destroyed still ends on time: this facade takes over its timer.
  if (!canShowInterstitial && !cooldownOwner_)
    ScheduleCooldownEnd(std::max(0.0, cooldownEnd_ - Now()));
}

void AdsManager::OnCreated() {
  if (!engine().app().isEditor) InitAwake();
}

void AdsManager::OnDestroyed() {
  // Only the owner of a running cooldown has a timer to hand over. If no facade is left,
  // cooldownEnd_ stays set, and a later facade or the next ordinary request finishes the cooldown.
  if (canShowInterstitial || !(cooldownOwner_ == this)) return;
  cooldownOwner_ = {};
  if (Instance) Instance->ScheduleCooldownEnd(std::max(0.0, cooldownEnd_ - Now()));
}

void AdsManager::SetKeys(std::string bannerID, std::string interstitialID, std::string rewardedID,
                         std::string sdkKey) {
  this->bannerID = std::move(bannerID);
  this->interstitialID = std::move(interstitialID);
  this->rewardedID = std::move(rewardedID);
  this->sdkKey = std::move(sdkKey);
}

void AdsManager::InitAds(IAds& newAdsScript) {
  adsScript = newAdsScript;
  newAdsScript.SubscribeRewardedAdComplete(
      Delegate<void()>::Of<&AdsManager::RewardedAdCompleted>());
  isInit = true;
  // The provider and isInit are set before the raise because parked DisableAds requests run inside
  // it and need adsScript.
  if (OnAdsInitEvent.HasSubscribers()) OnAdsInitEvent.Raise();
  if (Logging()) Log::Info("AdsManager initialized!");
}

// Runs at each end report of the provider. It pays nobody: standing listeners hear of the end
// first, then the one-shot list is emptied whether or not the reward was earned.
void AdsManager::RewardedAdCompleted() {
  if (OnRewardedVideoShown_Lock.HasSubscribers()) OnRewardedVideoShown_Lock.Raise();
  OnRewardedVideoShown.Clear();
}

void AdsManager::ShowBanner() {
  if (!isInit) return;
  if (Logging()) Log::Info("AdsManager ShowBanner!");
  if (adsScript) adsScript->ShowBanner();
}

void AdsManager::HideBanner() {
  if (!isInit) return;
  if (Logging()) Log::Info("AdsManager HideBanner!");
  if (adsScript) adsScript->HideBanner();
}

void AdsManager::ShowInterstitial(bool instantShow) {
  if (!isInit) return;
  // Nobody was left to end the cooldown when it ran out.
  if (!canShowInterstitial && !cooldownOwner_ && Now() >= cooldownEnd_) EndCooldown();
  if (!canShowInterstitial && !instantShow) return;
  if (Logging())
    Log::Info(std::string("AdsManager ShowInterstitial!") + (instantShow ? " Instant!" : ""));
  if (adsScript) adsScript->ShowInterstitial();
  // The cooldown counts from the request, since the provider's call returns nothing to tell
  // whether an ad appeared. Instant requests neither start nor extend it.
  if (!instantShow) StartCooldown();
}

void AdsManager::StartCooldown() {
  canShowInterstitial = false;
  float delay = Instance ? Instance->timeBetweenIntBanner : kDefaultCooldownSeconds;
  // The end time is kept beside the timer so that another facade can work out the remaining delay.
  cooldownEnd_ = Now() + delay;
  if (Instance) Instance->ScheduleCooldownEnd(delay);
}

void AdsManager::ScheduleCooldownEnd(double delaySeconds) {
  cooldownOwner_ = this;
  Invoke(
      kCooldownInvoke, [this] { UpdateInterstitialAvailable(); }, static_cast<float>(delaySeconds));
}

void AdsManager::UpdateInterstitialAvailable() {
  EndCooldown();
}

void AdsManager::EndCooldown() {
  // UpdateInterstitialAvailable is public and may be called early; a timer left pending would then
  // cut the next cooldown short.
  if (cooldownOwner_) cooldownOwner_->CancelInvoke(kCooldownInvoke);
  cooldownOwner_ = {};
  canShowInterstitial = true;
  if (Logging()) Log::Info("AdsManager Can Show Interstitial!");
}

void AdsManager::ShowRewarded() {
  if (!isInit) return;
  if (Logging()) Log::Info("AdsManager ShowRewarded!");
  if (!adsScript) return;
  // Only the listeners subscribed by now are paid for this video.
  auto listeners = OnRewardedVideoShown.Snapshot();
  // The callback holds its own snapshot, so clearing the event at an end report cannot take the
  // listeners away from it.
  adsScript->ShowRewarded([listeners] {
    for (const auto& listener : *listeners) listener();
  });
}

bool AdsManager::IsRewardedAvailable() {
  if (!isInit) return false;
  bool available = adsScript && adsScript->IsRewardedAvailable();
  if (Logging()) Log::Info("AdsManager IsRewardedAvailable: " + BoolText(available));
  return available;
}

void AdsManager::DisableAds() {
  if (Logging()) Log::Info("AdsManager DisableAds!");
  if (isInit) {
    DelayedDisableAds();
    return;
  }
  // Each call before registration parks one more handler, so two calls lead to two DisableAds
  // requests.
  OnAdsInitEvent.Subscribe(Delegate<void()>::Of<&AdsManager::DelayedDisableAds>());
}

void AdsManager::DelayedDisableAds() {
  if (Logging()) Log::Info("AdsManager Delayed DisableAds!");
  // Removes one parked entry per run, which leaves none after the raise. When called directly from
  // DisableAds there is normally nothing to remove.
  OnAdsInitEvent.Unsubscribe(Delegate<void()>::Of<&AdsManager::DelayedDisableAds>());
  if (adsScript) adsScript->DisableAds();
}

}  // namespace minihub
