// MediationAdsProvider: the ads provider over the ad-mediation SDK.
//
// Created in the first scene beside the AdsManager facade (its adsManager setting names it). It
// starts the SDK and registers with the facade when the SDK reports that it is ready; from then
// on it keeps one interstitial and one rewarded video loaded (reloading after every use, retrying
// a failed load every 3 seconds of game time without limit), shows the bottom banner at every
// banner-loaded report, and stores the no-ads switch under noAdsPrefKey so that it holds in
// later runs. Only the first provider of a process is active; a later one stays passive.
#pragma once

#include <string>

#include "ads/ads_manager.h"
#include "ads/i_ads.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/task.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"

namespace minihub {

class MediationAdsProvider : public IAds {
 public:
  static inline Ref<MediationAdsProvider> Instance;

  // Settings. The SDK key is account configuration and never logged; of the unit identifiers
  // only the banner's appears in the log, in its load reports (with useLogging). The facade's
  // identifiers replace the three units at initialisation.
  std::string mediationSdkKey;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string BannerAdUnitId;
  bool useLogging = false;  // copied from the facade at initialisation
  std::string noAdsPrefKey = "ZelvoraNoAds";
  Ref<AdsManager> adsManager;

  // State.
  bool isBannerShowing = false;
  bool adsDisabled = false;
  RewardCallback currentRewardCallback;

  void OnCreated() override;

  void InitAds() override;
  void ShowBanner() override;
  void HideBanner() override;
  void ShowInterstitial() override;
  void ShowRewarded(RewardCallback rewardCallback) override;
  void DisableAds() override;
  bool IsRewardedAvailable() override;

  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void ToggleBannerVisibility();

  // SDK reports.
  void OnSdkInitializedEvent(const AdSdkConfiguration& configuration);
  void OnInterstitialLoadedEvent(const std::string& adUnitId);
  void OnInterstitialFailedEvent(const std::string& adUnitId, int32_t errorCode);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, int32_t errorCode);
  void OnInterstitialDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdLoadedEvent(const std::string& adUnitId);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, int32_t errorCode);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, int32_t errorCode);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId);
  void OnRewardedAdClickedEvent(const std::string& adUnitId);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward);
  void OnBannerAdLoadedEvent(const std::string& adUnitId);
  void OnBannerAdLoadFailedEvent(const std::string& adUnitId, int32_t errorCode);

  // The SDK this provider started; null for a passive provider.
  AdMediationSdk* sdk() const { return sdk_; }

  static void DescribeFields(FieldTable<MediationAdsProvider>& t) {
    t.Secret("mediationSdkKey", &MediationAdsProvider::mediationSdkKey)
        .Field("InterstitialAdUnitId", &MediationAdsProvider::InterstitialAdUnitId)
        .Field("RewardedAdUnitId", &MediationAdsProvider::RewardedAdUnitId)
        .Field("BannerAdUnitId", &MediationAdsProvider::BannerAdUnitId)
        .Field("useLogging", &MediationAdsProvider::useLogging)
        .Field("noAdsPrefKey", &MediationAdsProvider::noAdsPrefKey)
        .Field("adsManager", &MediationAdsProvider::adsManager)
        .Field("isBannerShowing", &MediationAdsProvider::isBannerShowing)
        .Field("adsDisabled", &MediationAdsProvider::adsDisabled);
  }

 private:
  Task WaitEndOfFrame();
  // The facade whose identifiers and logging flag this provider takes.
  AdsManager* Facade() const;

  AdMediationSdk* sdk_ = nullptr;
};

}  // namespace minihub
