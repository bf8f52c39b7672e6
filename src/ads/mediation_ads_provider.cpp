/*
 * Drives the ads from SDK reports. OnCreated subscribes to the ready report and starts the SDK;
 * that report runs InitAds, which registers with the facade and then sets up the three ad formats.
 * From then on the load, display and close handlers decide when the next load is requested. The
 * no-ads flag holds back ShowInterstitial and ShowBanner, while rewarded videos ignore it. A null
 * sdk_ marks a passive provider, and the load, show and hide operations test for it first.
 */
#include "ads/mediation_ads_provider.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"

namespace minihub {

namespace {
// Counted from the failure report to the next request, so a load that takes 0.25 s to fail is
// reported about every 3.25 s.
constexpr float kRetrySeconds = 3;
const Color kBannerBackground{0, 0, 0, 1};
}  // namespace

MINIHUB_REGISTER_COMPONENT(MediationAdsProvider);
MINIHUB_CLICKABLE(MediationAdsProvider, ToggleBannerVisibility);
MINIHUB_CLICKABLE(MediationAdsProvider, LoadInterstitial);
MINIHUB_CLICKABLE(MediationAdsProvider, LoadRewardedAd);
// Instance must start empty in a new process, because OnCreated leaves a provider passive while it
// is set.
MINIHUB_PROCESS_STATICS(MediationAdsProvider) {
  MediationAdsProvider::Instance = {};
}

void MediationAdsProvider::OnCreated() {
  // Returning before sdk_ is set is what makes a later provider passive: it neither subscribes nor
  // starts the SDK.
  if (Instance) return;
  Log::Info("MediationAdsProvider created!");
  Instance = this;
  sdk_ = &AdMediationSdk::Of(engine());
  // The subscription and the key both precede InitializeSdk, so even a ready report raised during
  // the start finds its handler.
  sdk_->OnSdkInitialized.Subscribe(
      Delegate<void(AdSdkConfiguration)>::Of<&MediationAdsProvider::OnSdkInitializedEvent>(*this));
  sdk_->SetSdkKey(mediationSdkKey);
  sdk_->InitializeSdk();
}

void MediationAdsProvider::OnSdkInitializedEvent(const AdSdkConfiguration& /*configuration*/) {
  InitAds();
}

// The scene's own setting wins over the process-wide facade. The result is null when neither
// exists, so callers test it.
AdsManager* MediationAdsProvider::Facade() const {
  if (adsManager) return adsManager.get();
  return AdsManager::Instance.get();
}

void MediationAdsProvider::InitAds() {
  if (sdk_ == nullptr) return;
  // The presence of the key decides, not its value, so a stored 0 also disables ads. It is read
  // before the banner is set up, so that the first loaded report already finds the flag.
  adsDisabled = engine().prefs().HasKey(noAdsPrefKey);
  // Without a facade the logging flag and the unit identifiers set on this component stay in use.
  if (AdsManager* facade = Facade())
    useLogging = facade->useLogging;
  else
    Log::Warning("MediationAdsProvider: no AdsManager to take the ad units from");
  // A DisableAds call that the facade parked before the SDK was ready is released by this
  // registration.
  AdsManager::InitAds(*this);
  if (useLogging) Log::Info("MediationAdsProvider mediation SDK initialized!");
  InitializeInterstitialAds();
  InitializeRewardedAds();
  InitializeBannerAds();
}

void MediationAdsProvider::InitializeInterstitialAds() {
  if (AdsManager* facade = Facade()) InterstitialAdUnitId = facade->interstitialID;
  // The handlers go in before the first load request, so its result cannot be missed. The unit is
  // copied first because LoadInterstitial reads it.
  sdk_->OnInterstitialLoaded.Subscribe(
      Delegate<void(std::string)>::Of<&MediationAdsProvider::OnInterstitialLoadedEvent>(*this));
  sdk_->OnInterstitialLoadFailed.Subscribe(
      Delegate<void(std::string, int32_t)>::Of<&MediationAdsProvider::OnInterstitialFailedEvent>(
          *this));
  sdk_->OnInterstitialDisplayFailed.Subscribe(
      Delegate<void(std::string,
                    int32_t)>::Of<&MediationAdsProvider::InterstitialFailedToDisplayEvent>(*this));
  sdk_->OnInterstitialClosed.Subscribe(
      Delegate<void(std::string)>::Of<&MediationAdsProvider::OnInterstitialDismissedEvent>(*this));
  LoadInterstitial();
}

void MediationAdsProvider::InitializeRewardedAds() {
  if (AdsManager* facade = Facade()) RewardedAdUnitId = facade->rewardedID;
  using Unit = Delegate<void(std::string)>;
  using Failure = Delegate<void(std::string, int32_t)>;
  sdk_->OnRewardedLoaded.Subscribe(Unit::Of<&MediationAdsProvider::OnRewardedAdLoadedEvent>(*this));
  sdk_->OnRewardedLoadFailed.Subscribe(
      Failure::Of<&MediationAdsProvider::OnRewardedAdFailedEvent>(*this));
  sdk_->OnRewardedDisplayFailed.Subscribe(
      Failure::Of<&MediationAdsProvider::OnRewardedAdFailedToDisplayEvent>(*this));
  sdk_->OnRewardedDisplayed.Subscribe(
      Unit::Of<&MediationAdsProvider::OnRewardedAdDisplayedEvent>(*this));
  sdk_->OnRewardedClicked.Subscribe(
      Unit::Of<&MediationAdsProvider::OnRewardedAdClickedEvent>(*this));
  sdk_->OnRewardedClosed.Subscribe(
      Unit::Of<&MediationAdsProvider::OnRewardedAdDismissedEvent>(*this));
  // The reward and the close are separate reports that may come in either order, and each handler
  // copes with coming second.
  sdk_->OnRewardEarned.Subscribe(
      Delegate<void(std::string,
                    AdReward)>::Of<&MediationAdsProvider::OnRewardedAdReceivedRewardEvent>(*this));
  LoadRewardedAd();
  if (useLogging) Log::Info("Rewarded Ads Initialized!");
}

void MediationAdsProvider::InitializeBannerAds() {
  Log::Info("InitializeBannerAds!!!!");
  if (AdsManager* facade = Facade()) BannerAdUnitId = facade->bannerID;
  // No show call is made here: the banner appears when OnBannerAdLoadedEvent runs.
  sdk_->CreateBanner(BannerAdUnitId, BannerPosition::BottomCenter);
  sdk_->SetBannerBackgroundColor(BannerAdUnitId, kBannerBackground);
  sdk_->OnBannerLoaded.Subscribe(
      Delegate<void(std::string)>::Of<&MediationAdsProvider::OnBannerAdLoadedEvent>(*this));
  sdk_->OnBannerLoadFailed.Subscribe(
      Delegate<void(std::string, int32_t)>::Of<&MediationAdsProvider::OnBannerAdLoadFailedEvent>(
          *this));
}

void MediationAdsProvider::LoadInterstitial() {
  // The click list can reach this on a passive provider, hence the null test.
  if (sdk_ != nullptr) sdk_->LoadInterstitial(InterstitialAdUnitId);
}

void MediationAdsProvider::LoadRewardedAd() {
  if (sdk_ != nullptr) sdk_->LoadRewardedAd(RewardedAdUnitId);
}

// Interstitial reports.

void MediationAdsProvider::OnInterstitialLoadedEvent(const std::string& /*adUnitId*/) {
  if (useLogging) Log::Info("Interstitial loaded");
}

void MediationAdsProvider::OnInterstitialFailedEvent(const std::string& /*adUnitId*/,
                                                     int32_t errorCode) {
  if (useLogging) Log::Info("Interstitial failed to load with error code: " + IntText(errorCode));
  // Each failure schedules one more request, so the chain goes on until a load succeeds. The delay
  // runs on game time and stands still while the time scale is 0.
  Invoke(
      "LoadInterstitial", [this] { LoadInterstitial(); }, kRetrySeconds);
}

void MediationAdsProvider::InterstitialFailedToDisplayEvent(const std::string& /*adUnitId*/,
                                                            int32_t errorCode) {
  if (useLogging)
    Log::Info("Interstitial failed to display with error code: " + IntText(errorCode));
  // Reloads without the retry delay; if this load fails too, OnInterstitialFailedEvent takes over
  // with the delay.
  LoadInterstitial();
}

void MediationAdsProvider::OnInterstitialDismissedEvent(const std::string& /*adUnitId*/) {
  if (useLogging) Log::Info("Interstitial dismissed");
  LoadInterstitial();
}

// Rewarded reports.

void MediationAdsProvider::OnRewardedAdLoadedEvent(const std::string& /*adUnitId*/) {
  if (useLogging) Log::Info("Rewarded ad loaded");
}

void MediationAdsProvider::OnRewardedAdFailedEvent(const std::string& /*adUnitId*/,
                                                   int32_t errorCode) {
  if (useLogging) Log::Info("Rewarded ad failed to load with error code: " + IntText(errorCode));
  Invoke(
      "LoadRewardedAd", [this] { LoadRewardedAd(); }, kRetrySeconds);
}

void MediationAdsProvider::OnRewardedAdFailedToDisplayEvent(const std::string& /*adUnitId*/,
                                                            int32_t errorCode) {
  if (useLogging) Log::Info("Rewarded ad failed to display with error code: " + IntText(errorCode));
  // No end report is raised and nothing is paid. The stored callback stays until the next
  // successful ShowRewarded call replaces it.
  LoadRewardedAd();
}

void MediationAdsProvider::OnRewardedAdDisplayedEvent(const std::string& /*adUnitId*/) {
  if (useLogging) Log::Info("Rewarded ad displayed");
}

void MediationAdsProvider::OnRewardedAdClickedEvent(const std::string& /*adUnitId*/) {
  if (useLogging) Log::Info("Rewarded ad clicked");
}

void MediationAdsProvider::OnRewardedAdReceivedRewardEvent(const std::string& /*adUnitId*/,
                                                           const AdReward& /*reward*/) {
  if (useLogging) Log::Info("Rewarded ad received reward");
  // Cleared before the call, so that a listener that starts the next video keeps its callback.
  RewardCallback callback = std::move(currentRewardCallback);
  // A moved-from std::function has an unspecified state, so it is emptied explicitly.
  currentRewardCallback = nullptr;
  // Empty when the close report came first and dropped the callback; such a late reward pays
  // nothing but is still reported below.
  if (callback) callback();
  // The close report raises this event again, so a video that is rewarded and then closed raises
  // it twice.
  RewardedAdCompleteEvent();
}

void MediationAdsProvider::OnRewardedAdDismissedEvent(const std::string& /*adUnitId*/) {
  if (useLogging) Log::Info("Rewarded ad dismissed");
  LoadRewardedAd();
  // A video closed before its reward loses the callback here, unpaid. After a reward it is already
  // empty, unless a listener has started another video.
  currentRewardCallback = nullptr;
  RewardedAdCompleteEvent();
}

// Showing.

void MediationAdsProvider::ShowInterstitial() {
  if (sdk_ == nullptr) return;
  // When nothing is loaded the request is simply dropped; it starts no load, since the failure and
  // close handlers see to that.
  if (sdk_->IsInterstitialReady(InterstitialAdUnitId) && !adsDisabled)
    sdk_->ShowInterstitial(InterstitialAdUnitId);
}

bool MediationAdsProvider::IsRewardedAvailable() {
  return sdk_ != nullptr && sdk_->IsRewardedAdReady(RewardedAdUnitId);
}

void MediationAdsProvider::ShowRewarded(RewardCallback rewardCallback) {
  // Leaves before the callback is stored, so a refused request neither pays later nor replaces a
  // callback still pending.
  if (!IsRewardedAvailable()) return;
  // Stored before the show, so that a report raised during the call finds it.
  currentRewardCallback = std::move(rewardCallback);
  sdk_->ShowRewardedAd(RewardedAdUnitId);
}

// Banner.

void MediationAdsProvider::OnBannerAdLoadedEvent(const std::string& adUnitId) {
  if (useLogging) Log::Info("Banner ad loaded! " + adUnitId);
  // Runs at every loaded report, including refreshes, so a banner hidden by request comes back at
  // the next one unless ads are disabled.
  ShowBanner();
}

void MediationAdsProvider::OnBannerAdLoadFailedEvent(const std::string& adUnitId,
                                                     int32_t errorCode) {
  if (useLogging) Log::Info("Banner ad failed to load! " + adUnitId + "|" + IntText(errorCode));
  HideBanner();
}

void MediationAdsProvider::ShowBanner() {
  // The flag makes repeated requests harmless: a second call neither reaches the SDK nor logs.
  if (isBannerShowing || adsDisabled || sdk_ == nullptr) return;
  sdk_->ShowBanner(BannerAdUnitId);
  isBannerShowing = true;
  Log::Info("ShowBanner!!!");
}

void MediationAdsProvider::HideBanner() {
  if (!isBannerShowing || sdk_ == nullptr) return;
  sdk_->HideBanner(BannerAdUnitId);
  isBannerShowing = false;
  Log::Info("HideBanner!!!");
}

void MediationAdsProvider::ToggleBannerVisibility() {
  if (sdk_ == nullptr) return;
  // Calls the SDK directly, so unlike ShowBanner and HideBanner it logs nothing and must flip the
  // flag itself.
  if (isBannerShowing)
    sdk_->HideBanner(BannerAdUnitId);
  else
    sdk_->ShowBanner(BannerAdUnitId);
  isBannerShowing = !isBannerShowing;
}

// No-ads.

void MediationAdsProvider::DisableAds() {
  // The task runs at once up to its first wait, so the flag and the stored key are set before this
  // returns; only hiding the banner is put off.
  StartTask(WaitEndOfFrame(), "WaitEndOfFrame");
}

Task MediationAdsProvider::WaitEndOfFrame() {
  if (useLogging) Log::Info("MediationAdsProvider RemoveAds!");
  adsDisabled = true;
  engine().prefs().SetInt(noAdsPrefKey, 1);
  co_await EndOfFrame{};
  // HideBanner does not look at adsDisabled, so it still works after the flag is set above.
  HideBanner();
}

}  // namespace minihub
