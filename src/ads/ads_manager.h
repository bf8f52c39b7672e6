// AdsManager: the one static facade every banner, interstitial and rewarded video goes through.
//
//   AdsManager::ShowBanner();
//   AdsManager::ShowInterstitial(false);          // paced: at most one per timeBetweenIntBanner
//   if (AdsManager::IsRewardedAvailable()) {
//     AdsManager::OnRewardedVideoShown.Subscribe(Delegate<void()>::Of<&Lock::Paid>(lock));
//     AdsManager::ShowRewarded();                 // pays the listeners subscribed before the call
//   }
//   AdsManager::DisableAds();                     // parked until a provider registers
//
// The facade component publishes itself as Instance; the static operations read its settings.
// A provider (IAds) registers itself through InitAds once its SDK is ready; until then show
// requests are ignored and no video is available. At every end report of a rewarded video the
// facade raises OnRewardedVideoShown_Lock and then empties OnRewardedVideoShown, so reward
// listeners subscribe again for every video. Frame thread only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class IAds;

class AdsManager : public Component {
 public:
  using AdsInitEvent = Delegate<void()>;

  // Settings.
  bool useLogging = false;
  bool dntDestroyOnLoad = false;
  float timeBetweenIntBanner = 60;  // seconds of game time between ordinary interstitials
  std::string bannerID;
  std::string interstitialID;
  std::string rewardedID;
  std::string sdkKey;  // kept settable; the provider starts its SDK with its own key

  // Per-process state.
  static inline Ref<AdsManager> Instance;
  static inline Ref<IAds> adsScript;
  static inline Event<> OnRewardedVideoShown;       // one-shot reward listeners
  static inline Event<> OnRewardedVideoShown_Lock;  // raised at every end report
  static inline Event<> OnAdsInitEvent;             // raised once a provider registers
  static inline Event<> OnAdsNotInitEvent;          // declared for callers; never raised
  static inline bool isInit = false;
  static inline bool canShowInterstitial = true;

  static void InitAds(IAds& newAdsScript);
  static void ShowBanner();
  static void HideBanner();
  static void ShowInterstitial(bool instantShow);
  static void ShowRewarded();
  static bool IsRewardedAvailable();
  static void DisableAds();
  static void DelayedDisableAds();

  void SetKeys(std::string bannerID, std::string interstitialID, std::string rewardedID,
               std::string sdkKey);
  void UpdateInterstitialAvailable();
  void InitAwake();

  // A new process starts with no facade, no provider and no cooldown.
  static void ResetStatics();

  // Publishing runs only while the app is running, not while a scene is being edited.
  void OnCreated() override;
  void OnDestroyed() override;

  static void DescribeFields(FieldTable<AdsManager>& t) {
    t.Field("useLogging", &AdsManager::useLogging)
        .Field("dntDestroyOnLoad", &AdsManager::dntDestroyOnLoad)
        .Field("timeBetweenIntBanner", &AdsManager::timeBetweenIntBanner)
        .Field("bannerID", &AdsManager::bannerID)
        .Field("interstitialID", &AdsManager::interstitialID)
        .Field("rewardedID", &AdsManager::rewardedID)
        .Secret("sdkKey", &AdsManager::sdkKey);
  }

 private:
  static void RewardedAdCompleted();
  static bool Logging();
  static void StartCooldown();
  static void EndCooldown();
  void ScheduleCooldownEnd(double delaySeconds);

  // The running cooldown: when it ends (exact game time) and the facade whose timer ends it.
  static inline double cooldownEnd_ = 0;
  static inline Ref<AdsManager> cooldownOwner_;
};

}  // namespace minihub
