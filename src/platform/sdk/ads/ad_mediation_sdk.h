// The ad-mediation SDK as the app needs it: start-up with a key, interstitial and rewarded units
// (load, is-ready, show), one bottom banner (create, background colour, show, hide), and the
// SDK's reports as events.
//
//   AdMediationSdk& sdk = AdMediationSdk::Of(engine);   // the simulation unless one was provided
//   sdk.OnSdkInitialized.Subscribe(...);
//   sdk.SetSdkKey(key);
//   sdk.InitializeSdk();
//   sdk.LoadRewardedAd(unit);                            // later: OnRewardedLoaded(unit)
//   if (sdk.IsRewardedAdReady(unit)) sdk.ShowRewardedAd(unit);
//
// Every call is made on the frame thread, and every report is raised there (at step 0 of a
// frame, never inside the call that caused it). The key and the unit identifiers are account
// configuration: an SDK never writes them to the log.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/event.h"
#include "platform/engine/math.h"

namespace minihub {

class Engine;

enum class AdFormat { Interstitial, Rewarded, Banner };
const char* AdFormatName(AdFormat format);  // "interstitial", "rewarded", "banner"

enum class BannerPosition { BottomCenter };

// What the SDK reports with its start-up; the app reads none of it.
struct AdSdkConfiguration {
  std::string countryCode;
};

// The reward of a watched rewarded video; the app reads none of it.
struct AdReward {
  std::string label;
  int32_t amount = 0;
};

class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
  // True from a show that started until its closed or display-failed report: what the app
  // draws meanwhile is hidden behind the ad.
  virtual bool IsAdOnScreen() const = 0;

  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  // Reports. Each carries the ad-unit identifier; failures an error code too.
  Event<AdSdkConfiguration> OnSdkInitialized;

  Event<std::string> OnInterstitialLoaded;
  Event<std::string, int32_t> OnInterstitialLoadFailed;
  Event<std::string, int32_t> OnInterstitialDisplayFailed;
  Event<std::string> OnInterstitialClosed;

  Event<std::string> OnRewardedLoaded;
  Event<std::string, int32_t> OnRewardedLoadFailed;
  Event<std::string, int32_t> OnRewardedDisplayFailed;
  Event<std::string> OnRewardedDisplayed;
  Event<std::string> OnRewardedClicked;
  Event<std::string> OnRewardedClosed;
  Event<std::string, AdReward> OnRewardEarned;

  Event<std::string> OnBannerLoaded;
  Event<std::string, int32_t> OnBannerLoadFailed;

  // The engine's SDK: the one provided to its services, else a new simulation provided there.
  static AdMediationSdk& Of(Engine& engine);
};

}  // namespace minihub
