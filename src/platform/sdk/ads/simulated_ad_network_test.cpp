/*
 * Drives the simulated network through the calls an app would make and compares the reports that
 * come back, in order and as text. The first fixture subscribes to the network's events and
 * collects one line per report; a test makes calls, advances frames or seconds, then empties the
 * list with Take. The second fixture builds a scene with a button beneath the banner and checks
 * where taps and back presses end up. Delays are tested from both sides, with one wait that stops
 * short of the due time and one that passes it.
 */
#include "platform/sdk/ads/simulated_ad_network.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/text.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/button.h"
#include "platform/web/back_button.h"
#include "platform/web/headless_web_view.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Every report of the network as "name unit [code]", with whether it came inside a frame.
class SimulatedAdNetworkTest : public EngineTest {
 protected:
  // The network is installed before any test body runs, so reports are collected from the first
  // call on. The reference belongs to the engine of this moment and does not carry over a Restart.
  SimulatedAdNetworkTest() : network(SimulatedAdNetwork::Install(engine())) {
    On(network.OnSdkInitialized, "initialised");
    On(network.OnInterstitialLoaded, "interstitial loaded");
    On(network.OnInterstitialLoadFailed, "interstitial load failed");
    On(network.OnInterstitialDisplayFailed, "interstitial display failed");
    On(network.OnInterstitialClosed, "interstitial closed");
    On(network.OnRewardedLoaded, "rewarded loaded");
    On(network.OnRewardedLoadFailed, "rewarded load failed");
    On(network.OnRewardedDisplayFailed, "rewarded display failed");
    On(network.OnRewardedDisplayed, "rewarded displayed");
    On(network.OnRewardedClicked, "rewarded clicked");
    On(network.OnRewardedClosed, "rewarded closed");
    On(network.OnRewardEarned, "reward earned");
    On(network.OnBannerLoaded, "banner loaded");
    On(network.OnBannerLoadFailed, "banner load failed");
  }

  template <class... Args>
  void On(Event<Args...>& event, std::string name) {
    // A fresh allocation gives each subscription an address of its own to bind to, and that
    // address stays put when the vector grows.
    keys.push_back(std::make_unique<char>());
    event.Subscribe(Delegate<void(Args...)>::Bind(keys.back().get(), [this, name](Args... args) {
      std::string text = name;
      ((text += " " + Text(args)), ...);
      reports.push_back(text);
      // Tests that expect 0 here prove that the reports came while a frame was running.
      if (!engine().inFrame()) outsideFrame++;
    }));
  }
  // The overloads turn each argument type into text. Rewards and configurations become fixed
  // words, so these tests check that they arrive and not what they hold.
  static std::string Text(const std::string& unit) { return unit; }
  static std::string Text(int32_t code) { return IntText(code); }
  static std::string Text(const AdReward&) { return "(reward)"; }
  static std::string Text(const AdSdkConfiguration&) { return "(configuration)"; }

  // The reports since the last call.
  std::vector<std::string> Take() { return std::exchange(reports, {}); }

  SimulatedAdNetwork& network;
  std::vector<std::unique_ptr<char>> keys;
  std::vector<std::string> reports;
  int outsideFrame = 0;
};

TEST_F(SimulatedAdNetworkTest, InitialisesAfterItsDelayInALaterFrameAndKeepsTheKey) {
  network.SetInitDelay(0.5);
  network.SetSdkKey("key-1");
  network.InitializeSdk();
  EXPECT_FALSE(network.IsInitialized());
  // 0.4 s stops short of the 0.5 s delay; the further 0.2 s brings the total to 0.6 s and passes
  // it.
  Seconds(0.4);
  EXPECT_THAT(Take(), IsEmpty());
  Seconds(0.2);
  EXPECT_THAT(Take(), ElementsAre("initialised (configuration)"));
  EXPECT_TRUE(network.IsInitialized());
  EXPECT_EQ(network.sdkKey(), "key-1");
  EXPECT_EQ(network.initializeCalls(), 1);
  EXPECT_EQ(outsideFrame, 0);
}

TEST_F(SimulatedAdNetworkTest, ReportsNeverComeInsideTheCallThatCausedThem) {
  network.LoadRewardedAd("r");
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(network.IsRewardedAdReady("r"));
  // The latency is 0 by default, yet the report still needs one frame, because it is never
  // delivered in the frame that scheduled it.
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("rewarded loaded r"));
  EXPECT_TRUE(network.IsRewardedAdReady("r"));
  EXPECT_EQ(outsideFrame, 0);
}

TEST_F(SimulatedAdNetworkTest, LoadResultsInOrderWithTheirCodes) {
  network.QueueLoadResults(AdFormat::Interstitial,
                           {AdLoadResult::Failure(3), AdLoadResult::Fill()});
  // Each format has its own queue, so this failure is not taken by the interstitial load, even
  // though that load is requested first.
  network.QueueLoadResults(AdFormat::Rewarded, {AdLoadResult::Failure(-1009)});
  network.LoadInterstitial("i");
  network.LoadRewardedAd("r");
  Frames(1);
  // Both loads are due at the same time, so the reports follow the order of the calls.
  EXPECT_THAT(Take(), ElementsAre("interstitial load failed i 3", "rewarded load failed r -1009"));
  EXPECT_FALSE(network.IsInterstitialReady("i"));
  network.LoadInterstitial("i");
  Frames(1);
  // The rewarded queue is used up by now, so the next load falls back to this setting and fails
  // with 204, the no-fill code.
  network.SetFill(false);
  network.LoadRewardedAd("r");
  Frames(1);
  // Covers both frames since the last Take: the interstitial took its queued Fill, then the
  // rewarded load failed.
  EXPECT_THAT(Take(), ElementsAre("interstitial loaded i", "rewarded load failed r 204"));
  EXPECT_TRUE(network.IsInterstitialReady("i"));
  EXPECT_FALSE(network.IsRewardedAdReady("r"));
}

TEST_F(SimulatedAdNetworkTest, UnitsOfDifferentFormatsAreApartEvenWithOneIdentifier) {
  // The empty identifier is a valid key. Readiness is kept per pair of format and identifier, so
  // the interstitial with the same one stays unloaded.
  network.LoadRewardedAd("");
  Frames(1);
  EXPECT_TRUE(network.IsRewardedAdReady(""));
  EXPECT_FALSE(network.IsInterstitialReady(""));
}

TEST_F(SimulatedAdNetworkTest, AShownRewardedVideoEndsAsQueued) {
  struct Case {
    AdEnding ending;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {AdEnding::Rewarded,
       {"rewarded displayed r", "reward earned r (reward)", "rewarded closed r"}},
      {AdEnding::Closed, {"rewarded displayed r", "rewarded closed r"}},
      {AdEnding::FailedToDisplay, {"rewarded display failed r -23"}},
      {AdEnding::RewardAfterClose,
       {"rewarded displayed r", "rewarded closed r", "reward earned r (reward)"}},
  };
  network.SetShowDuration(2);
  for (const Case& c : cases) {
    // Each round loads again because the show before it used up the unit's ad.
    network.LoadRewardedAd("r");
    Frames(1);
    Take();
    network.QueueEnding(c.ending);
    // NextEnding only looks at the queue, so the show below still finds the ending there.
    EXPECT_EQ(network.NextEnding(), c.ending);
    network.ShowRewardedAd("r");
    EXPECT_FALSE(network.IsRewardedAdReady("r")) << AdEndingName(c.ending);
    // True even for the ending that fails to display: the show counts as begun until its failure
    // report is delivered.
    EXPECT_TRUE(network.IsAdOnScreen()) << AdEndingName(c.ending);
    // Just past the duration of 2 s, so the closing reports are in. The display failure does not
    // wait for the duration and comes in the first later frame.
    Seconds(2.1);
    EXPECT_EQ(Take(), c.reports) << AdEndingName(c.ending);
    EXPECT_FALSE(network.IsAdOnScreen()) << AdEndingName(c.ending);
    EXPECT_EQ(network.NextEnding(), AdEnding::Rewarded);  // the default once the queue is used
  }
  // One for each case, including the show that failed to display, since its ad was taken all the
  // same.
  EXPECT_EQ(network.shows(AdFormat::Rewarded), 4);
}

TEST_F(SimulatedAdNetworkTest, TheEndOfAShowWaitsForItsDurationAndAClickComesWithTheDisplay) {
  network.SetShowDuration(3);
  network.SetClickOnShow(true);
  network.LoadRewardedAd("r");
  Frames(1);
  Take();
  network.ShowRewardedAd("r");
  // The display and the click come in the next frame, while the end is due at 3 s and so is still
  // missing at 2.9 s.
  Seconds(2.9);
  EXPECT_THAT(Take(), ElementsAre("rewarded displayed r", "rewarded clicked r"));
  Seconds(0.2);
  // By 3.1 s the end is in. No ending was queued, so the default applies: the reward, then the
  // close.
  EXPECT_THAT(Take(), ElementsAre("reward earned r (reward)", "rewarded closed r"));
}

TEST_F(SimulatedAdNetworkTest, InterstitialsCloseOrFailToDisplay) {
  // Interstitials have no reward report, so the three endings that do not fail share one outcome.
  const std::pair<AdEnding, const char*> cases[] = {
      {AdEnding::Rewarded, "interstitial closed i"},
      {AdEnding::Closed, "interstitial closed i"},
      {AdEnding::RewardAfterClose, "interstitial closed i"},
      {AdEnding::FailedToDisplay, "interstitial display failed i -23"},
  };
  for (const auto& [ending, report] : cases) {
    network.LoadInterstitial("i");
    Frames(1);
    Take();
    network.QueueEnding(ending);
    network.ShowInterstitial("i");
    EXPECT_FALSE(network.IsInterstitialReady("i"));
    EXPECT_TRUE(network.IsAdOnScreen());
    // The show duration is left at 0, so a few frames are enough for the end to arrive.
    Frames(2);
    EXPECT_THAT(Take(), ElementsAre(report)) << AdEndingName(ending);
    EXPECT_FALSE(network.IsAdOnScreen()) << AdEndingName(ending);
  }
}

// With a viewer, the ad stays up until the viewer ends it, however long that takes.
TEST_F(SimulatedAdNetworkTest, AViewerEndsTheShownAd) {
  struct Case {
    AdFormat format;
    AdEnding ending;
    std::vector<std::string> reports;
  };
  const Case cases[] = {
      {AdFormat::Rewarded, AdEnding::Rewarded, {"reward earned r (reward)", "rewarded closed r"}},
      {AdFormat::Rewarded, AdEnding::Closed, {"rewarded closed r"}},
      {AdFormat::Rewarded, AdEnding::FailedToDisplay, {"rewarded display failed r -23"}},
      {AdFormat::Interstitial, AdEnding::Closed, {"interstitial closed r"}},
  };
  network.SetViewer(true);
  // Set to 1 s and then outwaited by 5 s below, to show that the duration does not end an ad the
  // viewer has up.
  network.SetShowDuration(1);
  for (const Case& c : cases) {
    bool rewarded = c.format == AdFormat::Rewarded;
    // Both calls return void, so the conditional only chooses which one to make. The two formats
    // share the identifier "r" without mixing.
    rewarded ? network.LoadRewardedAd("r") : network.LoadInterstitial("r");
    Frames(1);
    Take();
    rewarded ? network.ShowRewardedAd("r") : network.ShowInterstitial("r");
    Seconds(5);
    // Only a rewarded show reports that it was displayed; an interstitial stays silent until it
    // ends.
    EXPECT_EQ(Take(), rewarded ? std::vector<std::string>{"rewarded displayed r"}
                               : std::vector<std::string>{})
        << AdEndingName(c.ending);
    ASSERT_TRUE(network.showing());
    EXPECT_EQ(network.showing()->format, c.format);
    EXPECT_EQ(network.showing()->adUnitId, "r");
    EXPECT_TRUE(network.EndShownAd(c.ending));
    EXPECT_FALSE(network.showing());
    EXPECT_THAT(Take(), IsEmpty()) << "reports come in a later frame";
    // Once the viewer has decided there is no further delay, so a single frame brings the reports.
    Frames(1);
    EXPECT_EQ(Take(), c.reports) << AdEndingName(c.ending);
  }
  EXPECT_FALSE(network.EndShownAd(AdEnding::Rewarded)) << "nothing is up";
  EXPECT_EQ(outsideFrame, 0);
}

// On a phone a full-screen ad takes the back button: it closes early, and neither the app nor
// its web views hear of that press.
TEST_F(SimulatedAdNetworkTest, TheBackButtonClosesAShownAdBeforeTheAppHearsIt) {
  int appBacks = 0;
  BackButton& back = BackButton::Of(engine());
  back.OnPressed.Subscribe(Delegate<void()>::Bind(this, [&] { ++appBacks; }));
  std::vector<BackButton::Receiver> receivers;
  auto press = [&] {
    // The callback tells who received the press, which is recorded along with the app's own count.
    back.Press([&](BackButton::Receiver r) { receivers.push_back(r); });
    Frames(1);
  };
  // Without a viewer showing() would stay empty and the back button would have no ad to end.
  network.SetViewer(true);
  network.LoadRewardedAd("r");
  Frames(1);
  network.ShowRewardedAd("r");
  Frames(1);
  Take();
  ASSERT_TRUE(network.showing());
  press();
  EXPECT_FALSE(network.showing());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("rewarded closed r")) << "closed early: no reward";
  EXPECT_EQ(appBacks, 0);
  // EndShownAd finds no ad and CloseAdvertiserPage finds no page, so the press is passed on and
  // reaches the app.
  press();
  EXPECT_EQ(appBacks, 1) << "with no ad up the press is the app's";
  EXPECT_THAT(receivers, ElementsAre(BackButton::Receiver::Ad, BackButton::Receiver::App));
}

TEST_F(SimulatedAdNetworkTest, WithAViewerAQueuedEndingStillDecidesAndOneAdIsUpAtATime) {
  network.SetViewer(true);
  network.LoadRewardedAd("r");
  network.LoadInterstitial("i");
  Frames(1);
  Take();
  network.QueueEnding(AdEnding::Closed);
  network.ShowRewardedAd("r");
  // The queued ending wins over the viewer, so the ad is never held for EndShownAd.
  EXPECT_FALSE(network.showing());
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("rewarded displayed r", "rewarded closed r"));

  // A new ad is needed for "r", while the one loaded for "i" at the start is still unused.
  network.LoadRewardedAd("r");
  Frames(1);
  Take();
  network.ShowRewardedAd("r");
  // Refused with -24 although "i" is loaded, because the rewarded ad is held by the viewer. The
  // refusal comes before the ad is taken, which leaves it ready for later.
  network.ShowInterstitial("i");
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("rewarded displayed r", "interstitial display failed i -24"));
  EXPECT_TRUE(network.IsInterstitialReady("i")) << "the refused show keeps its ad";
  EXPECT_EQ(network.showing()->format, AdFormat::Rewarded);
  EXPECT_TRUE(network.IsAdOnScreen()) << "the refusal does not end the shown ad";
}

TEST_F(SimulatedAdNetworkTest, ShowingWhatIsNotLoadedFailsToDisplay) {
  network.ShowRewardedAd("r");
  network.ShowInterstitial("i");
  Frames(1);
  EXPECT_THAT(Take(),
              ElementsAre("rewarded display failed r -24", "interstitial display failed i -24"));
  // A refused show returns before the counter is raised.
  EXPECT_EQ(network.shows(AdFormat::Rewarded), 0);
}

TEST_F(SimulatedAdNetworkTest, LoadsTakeTheirLatencyInRealTimeAlsoWhenTheGameIsPaused) {
  // Stops scaled time altogether. Due times are measured on the unscaled clock, so the load of 1 s
  // is still missing at 0.9 s and present at 1.1 s.
  engine().SetTimeScale(0);
  network.SetLoadLatency(1);
  network.LoadRewardedAd("r");
  Seconds(0.9);
  EXPECT_THAT(Take(), IsEmpty());
  Seconds(0.2);
  EXPECT_THAT(Take(), ElementsAre("rewarded loaded r"));
  EXPECT_EQ(network.loadRequests(AdFormat::Rewarded), 1);
}

TEST_F(SimulatedAdNetworkTest, TheBannerReportsOnceOrAtEveryRefresh) {
  network.SetLoadLatency(0.5);
  network.CreateBanner("b", BannerPosition::BottomCenter);
  network.SetBannerBackgroundColor("b", Color{0, 0, 0, 1});
  Seconds(10);
  // With no refresh period one load is all that happens in these 10 s, and the empty pending list
  // below shows that no other is waiting.
  EXPECT_THAT(Take(), ElementsAre("banner loaded b"));
  EXPECT_EQ(network.bannerColor(), (Color{0, 0, 0, 1}));
  EXPECT_EQ(network.pendingReports(), 0u);

  // Set before the new banner is created, because the first one's chain has already ended and
  // would not pick it up.
  network.SetBannerRefresh(2);
  network.QueueLoadResults(AdFormat::Banner, {AdLoadResult::Fill(), AdLoadResult::Failure(5)});
  network.CreateBanner("b", BannerPosition::BottomCenter);  // a new banner
  // Loads fall at about 0.5, 2.5 and 4.5 s. They take the queued Fill, then Failure(5), then the
  // default fill, so a failed load does not stop the refreshes.
  Seconds(4.6);
  EXPECT_THAT(Take(), ElementsAre("banner loaded b", "banner load failed b 5", "banner loaded b"));
  // Creating and loading a banner does not show it; visibility changes with ShowBanner and
  // HideBanner alone.
  EXPECT_FALSE(network.bannerVisible());
  network.ShowBanner("b");
  EXPECT_TRUE(network.bannerVisible());
  network.HideBanner("b");
  EXPECT_FALSE(network.bannerVisible());
}

TEST_F(SimulatedAdNetworkTest, InHandModeOnlyReportsSentByHandArrive) {
  network.InitializeSdk();
  network.LoadRewardedAd("r");
  // The two are the initialisation and the rewarded load, both still waiting for a later frame.
  EXPECT_EQ(network.SetHandMode(true), 2u);  // what was scheduled is dropped
  network.LoadInterstitial("i");
  network.CreateBanner("b", BannerPosition::BottomCenter);
  network.ShowRewardedAd("r");  // nothing loaded: no display failure either
  Seconds(5);
  EXPECT_THAT(Take(), IsEmpty());
  EXPECT_FALSE(network.IsInitialized());

  std::string problem;
  ASSERT_TRUE(network.ReportInitialised(problem));
  // Refused because the first report has set the initialised flag; the reason is written to
  // problem.
  EXPECT_FALSE(network.ReportInitialised(problem));
  EXPECT_EQ(problem, "the SDK is initialised already");
  // The unit is "r", remembered from the load made before hand mode, although the report of that
  // load was dropped.
  ASSERT_TRUE(network.Report(AdFormat::Rewarded, "loaded", 0, problem));
  network.ShowRewardedAd("r");  // takes the loaded ad; the tester sends how the show goes
  EXPECT_FALSE(network.IsRewardedAdReady("r"));
  Seconds(5);
  // The show adds no "rewarded displayed" line, since that report too has to be sent by hand.
  EXPECT_THAT(Take(), ElementsAre("initialised (configuration)", "rewarded loaded r"));
  // Only the second show counts: the first found nothing loaded and was refused.
  EXPECT_EQ(network.shows(AdFormat::Rewarded), 1);

  // Reports dropped in hand mode do not come back, but the next load is answered in the usual way.
  network.SetHandMode(false);
  network.LoadRewardedAd("r");
  Frames(1);
  EXPECT_THAT(Take(), ElementsAre("rewarded loaded r"));
}

TEST_F(SimulatedAdNetworkTest, AProvidedSdkIsTheEnginesAndTheSimulationIsTheDefault) {
  // The network has several base classes, so its address is converted to the AdMediationSdk base
  // before the two pointers are compared.
  EXPECT_EQ(&AdMediationSdk::Of(engine()), static_cast<AdMediationSdk*>(&network));
  Restart();
  // Checked before AdMediationSdk::Of is called, because that call is what installs the simulation
  // in the new engine. The fixture's own reference still means the old one and is not used from
  // here on.
  EXPECT_EQ(engine().services().Get<SimulatedAdNetwork>(), nullptr);
  AdMediationSdk& fresh = AdMediationSdk::Of(engine());
  EXPECT_EQ(static_cast<AdMediationSdk*>(engine().services().Get<SimulatedAdNetwork>()), &fresh);
}

// The banner lies over the app: a tap on its strip never reaches what is beneath it, and its
// "Open" opens the advertiser's page over the screen until the back button or the page closes it.
class BannerTapTest : public EngineTest {
 protected:
  BannerTapTest() {
    // The page must exist in a content directory of its own before the engine restarts with that
    // directory configured.
    std::filesystem::create_directories(temp.Path() / "advertiser");
    std::ofstream(temp.Path() / SimulatedAdNetwork::kAdvertiserPage) << "<html></html>";
    configure = [this](EngineOptions& options) { options.contentDir = temp.Path(); };
    Restart();
    // Installed after the restart, since a new engine starts without the services of the old one.
    network = &SimulatedAdNetwork::Install(engine());
    BuildScene([this](Scene& scene) {
      // A large button that takes in the place of the banner's "Open", so its count tells whether
      // a tap got past the banner.
      SceneObject& under = scene.CreateObject("Under");
      under.transform().localPosition = {540, 150, 0};
      under.AddComponent<Button>([this](Button& b) {
        b.size = {1080, 300};
        b.clickList.push_back(Delegate<void()>::Bind(&taps, [this] { taps++; }));
      });
    });
    network->CreateBanner("b", BannerPosition::BottomCenter);
    network->ShowBanner("b");
    Frames(1);
  }
  // Both points lie on the banner strip at the same height, one on "Open" and the other on the
  // rest of it.
  static constexpr Vector2 kOpen{878, 75}, kBannerText{300, 75};

  TempDir temp{"banner"};
  SimulatedAdNetwork* network = nullptr;
  int taps = 0;
};

TEST_F(BannerTapTest, OpenOpensTheAdvertisersPageUntilBackOrThePageClosesIt) {
  TapAt(kBannerText);
  Frames(1);
  EXPECT_EQ(taps, 0) << "the banner covers what is beneath it";
  EXPECT_EQ(network->advertiserPage(), nullptr) << "only its Open opens the page";

  TapAt(kOpen);
  Frames(1);
  WebView* page = network->advertiserPage();
  ASSERT_NE(page, nullptr);
  // Compares with the view's own address for the page, so the test does not depend on where the
  // temporary directory is.
  EXPECT_EQ(page->url(), page->AssetUrl(SimulatedAdNetwork::kAdvertiserPage));
  EXPECT_TRUE(page->isShowing());
  EXPECT_EQ(page->margins(), WebViewMargins{}) << "the whole screen";
  EXPECT_EQ(taps, 0);
  TapAt(kOpen);
  Frames(1);
  EXPECT_EQ(network->advertiserPage(), page) << "one page at a time";

  std::vector<BackButton::Receiver> receivers;
  BackButton::Of(engine()).Press([&](BackButton::Receiver r) { receivers.push_back(r); });
  Frames(2);
  EXPECT_THAT(receivers, ElementsAre(BackButton::Receiver::Ad)) << "the app never hears it";
  EXPECT_EQ(network->advertiserPage(), nullptr);
  // The object is gone from the scene as well, not merely forgotten by the network.
  EXPECT_EQ(engine().scenes().FindObject("AdvertiserPage"), nullptr);

  // Opening again works only because closing emptied the reference; otherwise the tap would be
  // ignored as a second one.
  TapAt(kOpen);
  Frames(1);
  ASSERT_NE(network->advertiserPage(), nullptr);
  // The headless backend lets the test speak as the page. The cast relies on the web view of this
  // engine using that backend.
  auto& backend = *static_cast<HeadlessWebViewBackend*>(network->advertiserPage()->backend());
  backend.PageSays(R"({"type":"result","score":1})");
  Frames(1);
  EXPECT_NE(network->advertiserPage(), nullptr) << "only its close closes it";
  backend.PageSays(R"({"type":"close"})");
  Frames(2);
  EXPECT_EQ(network->advertiserPage(), nullptr);

  // The banner still exists but no longer covers its strip, so the same tap now falls through to
  // the button and gives the first count of this test.
  network->HideBanner("b");
  TapAt(kOpen);
  Frames(1);
  EXPECT_EQ(taps, 1) << "a hidden banner covers nothing";
  EXPECT_EQ(network->advertiserPage(), nullptr);
}

}  // namespace
}  // namespace minihub
