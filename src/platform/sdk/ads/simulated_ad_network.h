// SimulatedAdNetwork: the ad-mediation SDK of the headless build, the runner and tests.
//
//   auto& network = SimulatedAdNetwork::Install(engine);   // before the provider is created
//   network.SetLoadLatency(0.5);
//   network.QueueLoadResults(AdFormat::Interstitial, {AdLoadResult::Failure(3)});
//   network.QueueEnding(AdEnding::Closed);                  // the next shown ad is closed early
//   engine.StepSeconds(1);                                  // reports arrive in later frames
//
// Each report is delivered on the frame thread, through Engine::Post, in the first frame at or
// after its due time (real time, so a time scale of 0 does not stop the network) and never in
// the frame that caused it. A load attempt takes the next queued result of its format, else
// fills or fails with the no-fill code as SetFill says. A shown ad is gone from its unit; it
// then ends as the next queued ending says (else the default ending). The banner is loaded
// when created and, with a refresh period, again at every period, each load reporting
// loaded or failed. With a viewer (the desktop window), a shown ad with no queued ending stays
// up as showing() until the viewer calls EndShownAd: its close button or countdown decide. Each
// report is printed to the runner's transcript as "[ads] ..."; the key
// and the unit identifiers are never printed.
//
// The banner is drawn over the app (a ScreenOverlay): a tap on its strip reaches the network,
// not what lies beneath, and a tap on its "Open" opens the test advertiser's page, a page of the
// content (kAdvertiserPage) in a web view of its own over the whole screen, as a phone opens an
// ad's link. The back button or the page's {"type":"close"} closes it again.
//
// In hand mode (SetHandMode, the runner's `ad hand`) the network sends nothing by itself: each
// call of the app is printed as "[ads] asked: ..." and only Report sends reports, one at a time.
// A show still takes the unit's loaded ad, as on a device.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"
#include "platform/ui/input.h"
#include "platform/web/back_button.h"
#include "platform/web/web_view.h"

namespace minihub {

// How a shown ad ends. Interstitials only tell closing from failing to display.
enum class AdEnding {
  Rewarded,          // watched to the reward: reward report, then closed
  Closed,            // closed early: no reward
  FailedToDisplay,   // display failure report only
  RewardAfterClose,  // closed report first, the reward report after it
};
const char* AdEndingName(AdEnding ending);  // "reward", "close", "fail-display", ...

// The ad a viewer has up, waiting for EndShownAd.
struct ShownAd {
  AdFormat format;
  std::string adUnitId;
  double shownAt;  // real time, as the engine's unscaled clock
};

struct AdLoadResult {
  bool filled = true;
  int32_t errorCode = 0;
  static AdLoadResult Fill() { return {}; }
  static AdLoadResult Failure(int32_t code) { return {false, code}; }
};

class SimulatedAdNetwork : public AdMediationSdk,
                           public ScreenOverApp,
                           public ScreenOverlay,
                           public std::enable_shared_from_this<SimulatedAdNetwork> {
 public:
  static constexpr int32_t kNoFillErrorCode = 204;
  static constexpr int32_t kDisplayFailedErrorCode = -23;
  static constexpr int32_t kNotReadyErrorCode = -24;
  static constexpr const char* kAdvertiserPage = "advertiser/index.html";

  explicit SimulatedAdNetwork(Engine& engine) : engine_(engine) {}

  // The engine's simulation, provided (as the engine's AdMediationSdk too) on first use.
  static SimulatedAdNetwork& Install(Engine& engine);

  // Knobs. Times are seconds of real time.
  void SetInitDelay(double seconds) { initDelay_ = seconds; }
  void SetLoadLatency(double seconds) { loadLatency_ = seconds; }
  void SetShowDuration(double seconds) { showDuration_ = seconds; }
  void SetFill(bool fill) { fill_ = fill; }
  bool fill() const { return fill_; }
  void QueueLoadResults(AdFormat format, const std::vector<AdLoadResult>& results);
  void QueueEnding(AdEnding ending) { endings_.push_back(ending); }
  void SetDefaultEnding(AdEnding ending) { defaultEnding_ = ending; }
  // The ending the next shown ad will have.
  AdEnding NextEnding() const { return endings_.empty() ? defaultEnding_ : endings_.front(); }
  void SetClickOnShow(bool click) { clickOnShow_ = click; }
  // On: a shown ad with no queued ending waits for EndShownAd.
  void SetViewer(bool viewer) { viewer_ = viewer; }
  bool viewer() const { return viewer_; }
  const std::optional<ShownAd>& showing() const { return showing_; }
  bool IsAdOnScreen() const override { return onScreen_; }
  // Ends the ad the viewer has up, its reports arriving in later frames; false when none is.
  bool EndShownAd(AdEnding ending);
  // The phone's back button closes a shown ad early (no reward), else the advertiser's page.
  bool CloseByBackButton() override {
    return EndShownAd(AdEnding::Closed) || CloseAdvertiserPage();
  }
  bool IsOverApp() const override { return onScreen_ || advertiserPage_; }

  // The banner's strip while it is shown; a tap on its "Open" opens the advertiser's page.
  bool Covers(const Vector2& point) const override;
  void Tapped(const Vector2& point) override;
  // The advertiser's page, while it is open.
  WebView* advertiserPage() const { return advertiserPage_.get(); }
  // Closes it; false when it is not open.
  bool CloseAdvertiserPage();
  // 0: the banner reports loaded once; otherwise it reloads (and reports) every period.
  void SetBannerRefresh(double seconds) { bannerRefresh_ = seconds; }

  // On: nothing is reported but by Report, and the reports scheduled so far are dropped (their
  // number is returned). Off: the app's calls are answered automatically again from the next
  // call on.
  size_t SetHandMode(bool hand);
  bool handMode() const { return hand_; }

  // What it was told and what it holds.
  const std::string& sdkKey() const { return sdkKey_; }
  int initializeCalls() const { return initializeCalls_; }
  int loadRequests(AdFormat format) const;
  int shows(AdFormat format) const;
  bool IsLoaded(AdFormat format, const std::string& adUnitId) const;
  bool bannerCreated() const { return bannerCreated_; }
  bool bannerVisible() const { return bannerVisible_; }
  Color bannerColor() const { return bannerColor_; }
  // Reports scheduled and not yet delivered.
  size_t pendingReports() const { return pending_.size(); }
  // What the app asked of the SDK, in order, with the ad unit asked for (never the SDK key; for
  // the console, which shows the account's configuration, never for the log):
  // "initialise", "load rewarded c6b4e2817f0d9a35", "show banner 5f0c2a9d81e3b746", ...
  const std::vector<std::string>& calls() const { return calls_; }

  // One report delivered now, as the network would send it, for the unit of that format the app
  // last used: "loaded", "load-failed", "displayed", "display-failed", "reward", "closed",
  // "clicked" (code for the two failures). A loaded report makes the unit's ad ready. False,
  // with the reason, when the format has no such report or the app never used a unit of it.
  bool Report(AdFormat format, const std::string& report, int32_t code, std::string& problem);
  // The SDK's initialisation report now; false, with the reason, once it is initialised.
  bool ReportInitialised(std::string& problem);

  void SetSdkKey(const std::string& key) override {
    sdkKey_ = key;
    Called("set key");
  }
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }

  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) const override;
  void ShowInterstitial(const std::string& adUnitId) override;

  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) const override;
  void ShowRewardedAd(const std::string& adUnitId) override;

  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

 private:
  struct Pending {
    double due;
    uint64_t order;
    int32_t frame;  // the frame that scheduled it; delivered in a later one
    std::function<void()> deliver;
  };
  using UnitKey = std::pair<AdFormat, std::string>;

  void Schedule(double delay, std::function<void()> deliver);
  void EnsurePump();
  void Pump();
  AdLoadResult NextLoadResult(AdFormat format);
  void Load(AdFormat format, const std::string& adUnitId);
  void LoadBanner(const std::string& adUnitId);
  AdEnding TakeEnding();
  // Takes the unit's ad for a show and the ending it will have (none: the viewer decides);
  // false (after scheduling the display failure) when nothing is loaded, another ad is up or
  // the ending is a failure to display.
  bool BeginShow(AdFormat format, const std::string& adUnitId, std::optional<AdEnding>& ending);
  // endsShow: the failure ends a show that had begun (not a refusal while another is up).
  void ScheduleDisplayFailure(AdFormat format, const std::string& adUnitId, int32_t code,
                              bool endsShow);
  void ScheduleEnding(AdFormat format, const std::string& adUnitId, AdEnding ending, double delay);

  Engine& engine_;
  double initDelay_ = 0;
  double loadLatency_ = 0;
  double showDuration_ = 0;
  bool fill_ = true;
  AdEnding defaultEnding_ = AdEnding::Rewarded;
  bool clickOnShow_ = false;
  double bannerRefresh_ = 0;
  std::map<AdFormat, std::deque<AdLoadResult>> loadResults_;
  std::deque<AdEnding> endings_;
  bool viewer_ = false;
  std::optional<ShownAd> showing_;
  bool onScreen_ = false;
  bool hand_ = false;

  void Called(std::string call, const std::string& adUnitId = "");
  void Used(AdFormat format, const std::string& adUnitId) { units_[format] = adUnitId; }

  std::vector<std::string> calls_;
  std::map<AdFormat, std::string> units_;
  std::string sdkKey_;
  bool initialized_ = false;
  int initializeCalls_ = 0;
  std::map<UnitKey, bool> loaded_;
  std::map<AdFormat, int> loadRequests_;
  std::map<AdFormat, int> shows_;
  void OpenAdvertiserPage();
  Ref<WebView> advertiserPage_;
  bool bannerCreated_ = false;
  bool bannerVisible_ = false;
  Color bannerColor_;
  uint64_t bannerGeneration_ = 0;  // a new banner ends the old one's refreshes

  std::vector<Pending> pending_;
  uint64_t nextOrder_ = 0;
  bool pumpPosted_ = false;
};

}  // namespace minihub
