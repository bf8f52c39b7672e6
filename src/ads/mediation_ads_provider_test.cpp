/*
 * Runs the facade and the mediation provider together over a simulated ad network, from SDK start
 * to the payment of reward listeners. Start installs and configures the network, then builds the
 * scene, and the provider starts the SDK as it is created. After that the tests move game time
 * forward, which brings the network's reports to the provider and through it to the facade.
 * Results and endings are queued on the network before the load or show that uses them. The
 * preference store keeps its content across Restart, which the no-ads tests depend on.
 */
#include "ads/mediation_ads_provider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/ads_test_support.h"
#include "platform/assets/scene_file.h"
#include "platform/engine/scene.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

class MediationAdsProviderTest : public EngineTest {
 protected:
  // A process: the simulated network, then a scene with the facade and the provider.
  void Start(bool useLogging = true) {
    // The network has to be in place before the scene is built, because creating the provider
    // already starts the SDK.
    network = &SimulatedAdNetwork::Install(engine());
    network->SetInitDelay(0.5);
    network->SetLoadLatency(0.25);
    // Runs before the provider exists, so queued results apply to the very first loads. The hook
    // stays set, and a later Start in the same test runs it again.
    if (configureNetwork) configureNetwork(*network);
    BuildScene([&](Scene& s) {
      SceneObject& ads = s.CreateObject("Ads");
      facade = &ads.AddComponent<AdsManager>([&](AdsManager& m) {
        m.useLogging = useLogging;
        // These names differ from the provider's own settings, so a test can see that the facade's
        // identifiers replaced them.
        m.SetKeys("banner-unit", "interstitial-unit", "rewarded-unit", "");
      });
      provider = &ads.AddComponent<MediationAdsProvider>([&](MediationAdsProvider& p) {
        p.mediationSdkKey = "test-key";
        p.adsManager = facade;
      });
      listener = &ads.AddComponent<Listener>();
      lock = &ads.AddComponent<Listener>();
    });
  }
  // Until the SDK is ready and every first load has reported.
  void StartReady(bool useLogging = true) {
    Start(useLogging);
    // SDK start takes 0.5 s and a load 0.25 s, so the first reports arrive at about 0.75 s.
    Seconds(1);
  }
  // Subscribes anew on each call, since an end report empties the list. The half second has to
  // cover the video's end and the 0.25 s reload, because callers check availability right
  // afterwards.
  void WatchRewarded() {
    AdsManager::OnRewardedVideoShown.Subscribe(listener->Handler());
    AdsManager::ShowRewarded();
    Seconds(0.5);
  }
  bool Logged(const std::string& text) { return log.Contains(text); }

  std::function<void(SimulatedAdNetwork&)> configureNetwork;
  SimulatedAdNetwork* network = nullptr;
  AdsManager* facade = nullptr;
  MediationAdsProvider* provider = nullptr;
  Listener* listener = nullptr;
  Listener* lock = nullptr;
};

TEST_F(MediationAdsProviderTest, StartsTheSdkAndRegistersWhenItIsReady) {
  Start();
  EXPECT_TRUE(MediationAdsProvider::Instance == provider);
  EXPECT_EQ(network->sdkKey(), "test-key");
  EXPECT_EQ(network->initializeCalls(), 1);
  EXPECT_THAT(log.Texts(), ElementsAre("MediationAdsProvider created!"));
  // 0.4 s and then 0.6 s bracket the 0.5 s SDK start: registration must wait for the SDK's report
  // and not happen at creation.
  Seconds(0.4);
  EXPECT_FALSE(AdsManager::isInit);
  Seconds(0.2);
  EXPECT_TRUE(AdsManager::isInit);
  EXPECT_TRUE(AdsManager::adsScript == provider);
  EXPECT_TRUE(provider->useLogging);
  EXPECT_EQ(provider->InterstitialAdUnitId, "interstitial-unit");
  EXPECT_EQ(provider->RewardedAdUnitId, "rewarded-unit");
  EXPECT_EQ(provider->BannerAdUnitId, "banner-unit");
  EXPECT_TRUE(network->bannerCreated());
  EXPECT_EQ(network->bannerColor(), (Color{0, 0, 0, 1}));
  // The facade's line precedes the provider's own, so registration comes first in the handling of
  // the SDK's report.
  EXPECT_THAT(log.Texts(), ElementsAre("MediationAdsProvider created!", "AdsManager initialized!",
                                       "MediationAdsProvider mediation SDK initialized!",
                                       "Rewarded Ads Initialized!", "InitializeBannerAds!!!!"));
  log.Clear();
  // Brings the clock to 0.9 s, past the first load reports at about 0.75 s.
  Seconds(0.3);
  EXPECT_TRUE(network->IsInterstitialReady("interstitial-unit"));
  // This query writes the last line of the log expected below, so it has to stay ahead of that
  // check.
  EXPECT_TRUE(AdsManager::IsRewardedAvailable());
  // Without any screen asking for it, the first banner-loaded report shows the banner.
  EXPECT_TRUE(network->bannerVisible());
  EXPECT_TRUE(provider->isBannerShowing);
  EXPECT_THAT(log.Texts(), ElementsAre("Interstitial loaded", "Rewarded ad loaded",
                                       "Banner ad loaded! banner-unit", "ShowBanner!!!",
                                       "AdsManager IsRewardedAvailable: True"));
}

TEST_F(MediationAdsProviderTest, WithoutLoggingOnlyTheUnconditionalLinesAreWritten) {
  configureNetwork = [](SimulatedAdNetwork& n) {
    // A failed load and a full rewarded video take the provider through reports that would write
    // lines with logging on.
    n.QueueLoadResults(AdFormat::Interstitial, {AdLoadResult::Failure(7)});
    n.QueueEnding(AdEnding::Rewarded);
  };
  StartReady(/*useLogging=*/false);
  WatchRewarded();
  AdsManager::HideBanner();
  AdsManager::DisableAds();
  // The load fails at about 0.75 s and its retry is due 3 s later. The test ends at 5.5 s, so that
  // moment falls inside the silent period.
  Seconds(4);
  // One hide line is enough: the banner is already hidden when DisableAds gets to hiding it, and a
  // hide without effect writes nothing.
  EXPECT_THAT(log.Texts(), ElementsAre("MediationAdsProvider created!", "InitializeBannerAds!!!!",
                                       "ShowBanner!!!", "HideBanner!!!"));
}

TEST_F(MediationAdsProviderTest, FailedLoadsAreRetriedEveryThreeSecondsWithoutLimit) {
  configureNetwork = [](SimulatedAdNetwork& n) { n.SetFill(false); };
  Start();
  // When each failure is reported, in game time.
  std::vector<float> interstitialFailures, rewardedFailures;
  // The two addresses serve as identities for the handlers bound below.
  static const char interstitialKey = 0, rewardedKey = 0;
  // Listens to the network itself rather than the log, to get the time of each failure. It
  // subscribes before the SDK is ready, so the first failure is included.
  network->OnInterstitialLoadFailed.Subscribe(Delegate<void(std::string, int32_t)>::Bind(
      &interstitialKey,
      [&](std::string, int32_t) { interstitialFailures.push_back(engine().time().time); }));
  network->OnRewardedLoadFailed.Subscribe(Delegate<void(std::string, int32_t)>::Bind(
      &rewardedKey,
      [&](std::string, int32_t) { rewardedFailures.push_back(engine().time().time); }));
  Seconds(120);
  for (const auto* failures : {&interstitialFailures, &rewardedFailures}) {
    // At about 3.25 s per round, 120 s gives some 37 failures; 30 leaves slack. ASSERT stops the
    // test here, so the loop below cannot pass for want of entries.
    ASSERT_GE(failures->size(), 30u);
    // The retry 3 s after each failure, then the load's own latency, to within a frame.
    for (size_t i = 1; i < failures->size(); i++) {
      float gap = (*failures)[i] - (*failures)[i - 1];
      // The small allowance absorbs float rounding. The upper bound grants two frames of 1/60 s,
      // as both the retry and the load report wait for a frame.
      EXPECT_GE(gap, 3.25f - 1e-3f);
      EXPECT_LE(gap, 3.25f + 2 / 60.0f);
    }
  }
  EXPECT_TRUE(Logged("Interstitial failed to load with error code: 204"));
  EXPECT_TRUE(Logged("Rewarded ad failed to load with error code: 204"));
  EXPECT_TRUE(Logged("Banner ad failed to load! banner-unit|204"));
  EXPECT_FALSE(network->bannerVisible());

  network->SetFill(true);
  // Enough for the worst case: a load still under way fails after 0.25 s, then 3 s of waiting and
  // 0.25 s of loading make 3.5 s.
  Seconds(4);
  EXPECT_TRUE(AdsManager::IsRewardedAvailable());
  int attempts = network->loadRequests(AdFormat::Rewarded);
  // Room for about nine more retries, had the successful load not ended them.
  Seconds(30);
  EXPECT_EQ(network->loadRequests(AdFormat::Rewarded), attempts);  // loaded: no more retries
}

TEST_F(MediationAdsProviderTest, RetriesWaitForGameTime) {
  configureNetwork = [](SimulatedAdNetwork& n) { n.SetFill(false); };
  StartReady();
  // The first load has failed at about 0.75 s and its retry is due at 3.75 s. Freezing at 1 s
  // keeps that moment out of reach, so the count stays at one.
  engine().SetTimeScale(0);
  Seconds(20);
  EXPECT_EQ(network->loadRequests(AdFormat::Interstitial), 1);
}

TEST_F(MediationAdsProviderTest, EachWayARewardedVideoEndsPaysReportsAndReloads) {
  // paid counts calls of the one-shot listener and lockCalls the end reports. listenerLeft tells
  // whether the listener is still subscribed, and lines joins the expected log texts, each
  // followed by "|".
  struct Case {
    AdEnding ending;
    int paid;
    int lockCalls;
    bool listenerLeft;
    const char* lines;
  };
  // A reward after the close pays nobody, because the close has already dropped the callback, yet
  // it still raises the lock event a second time. A failed display is no end report, so the
  // listener stays for a later video.
  const Case cases[] = {
      {AdEnding::Rewarded, 1, 2, false,
       "Rewarded ad displayed|Rewarded ad received reward|Rewarded ad dismissed|"},
      {AdEnding::Closed, 0, 1, false, "Rewarded ad displayed|Rewarded ad dismissed|"},
      {AdEnding::RewardAfterClose, 0, 2, false,
       "Rewarded ad displayed|Rewarded ad dismissed|Rewarded ad received reward|"},
      {AdEnding::FailedToDisplay, 0, 0, true,
       "Rewarded ad failed to display with error code: -23|"},
  };
  for (const Case& c : cases) {
    Restart();
    // Holds c by reference, which works because StartReady calls the hook within the same pass.
    configureNetwork = [&](SimulatedAdNetwork& n) { n.QueueEnding(c.ending); };
    StartReady();
    AdsManager::OnRewardedVideoShown_Lock.Subscribe(lock->Handler());
    log.Clear();
    WatchRewarded();
    const char* name = AdEndingName(c.ending);
    EXPECT_EQ(listener->calls, c.paid) << name;
    EXPECT_EQ(lock->calls, c.lockCalls) << name;
    EXPECT_EQ(AdsManager::OnRewardedVideoShown.HasSubscribers(), c.listenerLeft) << name;
    if (!c.listenerLeft) {
      EXPECT_FALSE(provider->currentRewardCallback) << name;
    }
    std::string lines;
    // Leaves out the loaded line, which belongs to the reload and not to the ending under test.
    for (const std::string& text : log.Texts())
      if (text.starts_with("Rewarded ad") && text != "Rewarded ad loaded") lines += text + "|";
    EXPECT_EQ(lines, c.lines) << name;
    // Every ending asks for the next video at once.
    EXPECT_EQ(network->loadRequests(AdFormat::Rewarded), 2) << name;
    EXPECT_TRUE(AdsManager::IsRewardedAvailable()) << name;
  }
}

TEST_F(MediationAdsProviderTest, ARewardedShowWithNothingLoadedDoesNothingAtAll) {
  configureNetwork = [](SimulatedAdNetwork& n) { n.SetFill(false); };
  StartReady();
  AdsManager::OnRewardedVideoShown_Lock.Subscribe(lock->Handler());
  int attempts = network->loadRequests(AdFormat::Rewarded);
  AdsManager::OnRewardedVideoShown.Subscribe(listener->Handler());
  AdsManager::ShowRewarded();
  EXPECT_FALSE(provider->currentRewardCallback);
  // The clock runs from 1 to 2 s while the next retry is due at 3.75 s, so an extra load request
  // in this window could only come from ShowRewarded.
  Seconds(1);
  EXPECT_EQ(network->shows(AdFormat::Rewarded), 0);
  EXPECT_EQ(network->loadRequests(AdFormat::Rewarded), attempts);  // no reload by the request
  EXPECT_EQ(listener->calls, 0);
  EXPECT_EQ(lock->calls, 0);
  // The listener was neither paid nor dropped and waits for a video that does play.
  EXPECT_TRUE(AdsManager::OnRewardedVideoShown.HasSubscribers());
}

TEST_F(MediationAdsProviderTest, InterstitialsShowWhenLoadedAndReloadAfterEveryEnd) {
  StartReady();
  // Queued before the show, which takes its ending from the queue.
  network->QueueEnding(AdEnding::Closed);
  AdsManager::ShowInterstitial(true);
  EXPECT_EQ(network->shows(AdFormat::Interstitial), 1);
  AdsManager::ShowInterstitial(true);  // the unit is empty until the reload
  EXPECT_EQ(network->shows(AdFormat::Interstitial), 1);
  Seconds(0.5);
  EXPECT_TRUE(Logged("Interstitial dismissed"));
  // The initial load and the one after the dismissal. The refused second show asked for none.
  EXPECT_EQ(network->loadRequests(AdFormat::Interstitial), 2);
  network->QueueEnding(AdEnding::FailedToDisplay);
  AdsManager::ShowInterstitial(true);
  Seconds(0.5);
  EXPECT_TRUE(Logged("Interstitial failed to display with error code: -23"));
  // A failed display uses up the loaded ad as well, so it has to trigger a reload just as a
  // dismissal does.
  EXPECT_EQ(network->loadRequests(AdFormat::Interstitial), 3);
  EXPECT_TRUE(network->IsInterstitialReady("interstitial-unit"));
}

TEST_F(MediationAdsProviderTest, TheBannerFollowsRequestsAndIsShownAgainAtEveryLoadedReport) {
  configureNetwork = [](SimulatedAdNetwork& n) {
    n.SetBannerRefresh(10);
    // One result for the first load and one for each of the two refreshes that follow.
    n.QueueLoadResults(AdFormat::Banner,
                       {AdLoadResult::Fill(), AdLoadResult::Fill(), AdLoadResult::Failure(2)});
  };
  StartReady();
  EXPECT_TRUE(network->bannerVisible());
  AdsManager::ShowBanner();  // already showing: nothing
  AdsManager::HideBanner();
  EXPECT_FALSE(network->bannerVisible());
  AdsManager::HideBanner();  // already hidden: nothing
  Seconds(10);
  EXPECT_TRUE(network->bannerVisible());  // the refresh's loaded report
  Seconds(10);
  EXPECT_FALSE(network->bannerVisible());  // a failed refresh hides it
  auto lines = log.Texts();
  // The shows come from the first load and the good refresh, the hides from the request and the
  // failed refresh. The two redundant requests add no line.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ShowBanner!!!"), 2);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "HideBanner!!!"), 2);

  // The banner is hidden at this point, so the first toggle shows it and the second hides it.
  provider->ToggleBannerVisibility();
  EXPECT_TRUE(network->bannerVisible());
  provider->ToggleBannerVisibility();
  EXPECT_FALSE(provider->isBannerShowing);
}

TEST_F(MediationAdsProviderTest, DisableAdsStoresTheKeyAtOnceAndHidesTheBannerAtTheEndOfTheFrame) {
  StartReady();
  ASSERT_TRUE(network->bannerVisible());
  log.Clear();
  AdsManager::DisableAds();
  // The fallback is 0, so a 1 can only have come from the store.
  EXPECT_EQ(store.GetInt("ZelvoraNoAds", 0), 1);
  EXPECT_TRUE(provider->adsDisabled);
  // Still visible in the same frame: storing the switch is immediate, while hiding waits for the
  // end of the frame.
  EXPECT_TRUE(network->bannerVisible());
  Frames(1);
  EXPECT_FALSE(network->bannerVisible());
  EXPECT_THAT(log.Texts(), ElementsAre("AdsManager DisableAds!", "AdsManager Delayed DisableAds!",
                                       "MediationAdsProvider RemoveAds!", "HideBanner!!!"));
  AdsManager::ShowInterstitial(true);
  AdsManager::ShowBanner();
  EXPECT_EQ(network->shows(AdFormat::Interstitial), 0);
  EXPECT_FALSE(network->bannerVisible());
  // The switch covers banners and interstitials; a rewarded video still plays and pays its
  // listener.
  WatchRewarded();
  EXPECT_EQ(listener->calls, 1);
}

TEST_F(MediationAdsProviderTest, NoAdsHoldsAcrossARestartWhileRewardedVideosStillPlayAndPay) {
  StartReady();
  AdsManager::DisableAds();
  Frames(1);
  // Clears the static state but not the store, so adsDisabled below has to come from the saved
  // key.
  Restart();
  configureNetwork = [](SimulatedAdNetwork& n) { n.SetBannerRefresh(5); };
  // Removes the first process's "ShowBanner!!!" line, which would otherwise fail the check further
  // down.
  log.Clear();
  StartReady();
  EXPECT_TRUE(provider->adsDisabled);
  // At a 5 s refresh this gives the loaded report, which normally shows the banner, several
  // chances to do so.
  Seconds(20);  // several banner-loaded reports
  AdsManager::ShowBanner();
  AdsManager::ShowInterstitial(false);
  AdsManager::ShowInterstitial(true);
  EXPECT_FALSE(network->bannerVisible());
  EXPECT_FALSE(Logged("ShowBanner!!!"));
  EXPECT_EQ(network->shows(AdFormat::Interstitial), 0);
  WatchRewarded();
  EXPECT_EQ(listener->calls, 1);
}

TEST_F(MediationAdsProviderTest, TheNoAdsKeyCountsWhateverItsValue) {
  // Neither a number nor an affirmative text: the presence of the key decides, not what it holds.
  store.SetString("ZelvoraNoAds", "no");
  StartReady();
  EXPECT_TRUE(provider->adsDisabled);
  EXPECT_FALSE(network->bannerVisible());
}

TEST_F(MediationAdsProviderTest, ADisableAdsParkedBeforeTheSdkIsReadyRunsAtRegistration) {
  Start();
  AdsManager::DisableAds();
  // While parked in the facade the request has not reached the provider, so nothing is stored yet.
  // A process that ended here would forget it.
  EXPECT_FALSE(store.HasKey("ZelvoraNoAds"));
  Seconds(1);
  EXPECT_EQ(store.GetInt("ZelvoraNoAds", 0), 1);
  EXPECT_TRUE(provider->adsDisabled);
  // Registration at 0.5 s runs the parked request before the first banner report at about 0.75 s,
  // so that report finds ads already disabled.
  EXPECT_FALSE(network->bannerVisible());
  EXPECT_FALSE(AdsManager::OnAdsInitEvent.HasSubscribers());
}

TEST_F(MediationAdsProviderTest, ASecondProviderStaysPassive) {
  StartReady();
  engine().scenes().Register(
      "game", [](Scene& s) { s.CreateObject("Ads2").AddComponent<MediationAdsProvider>(); });
  // The active provider has to outlive the scene change, or the newcomer would not meet an
  // existing Instance.
  provider->object().MarkSurviveSceneLoads();
  engine().scenes().LoadScene("game");
  log.Clear();
  Seconds(2);
  auto* second = engine().scenes().FindObject("Ads2")->GetComponent<MediationAdsProvider>();
  EXPECT_EQ(network->initializeCalls(), 1);
  EXPECT_TRUE(MediationAdsProvider::Instance == provider);
  EXPECT_TRUE(AdsManager::adsScript == provider);
  EXPECT_THAT(log.Texts(), Not(Contains("MediationAdsProvider created!")));
  // A passive provider never gets an SDK, so its operations must cope with a null one, as the
  // availability query below does.
  EXPECT_EQ(second->sdk(), nullptr);
  EXPECT_FALSE(second->IsRewardedAvailable());
}

TEST_F(MediationAdsProviderTest, TheAdsSceneFileHoldsAWorkingFacadeAndProvider) {
  // Loads the real scene content and bypasses Start, so the fixture's facade and provider pointers
  // stay null and the checks go through the Instance statics.
  SceneFiles::Install(engine().scenes(), engine().contentDir() / "scenes");
  network = &SimulatedAdNetwork::Install(engine());
  engine().scenes().LoadScene("ads");
  ASSERT_TRUE(AdsManager::Instance);
  ASSERT_TRUE(MediationAdsProvider::Instance);
  // Shows that the reference written in the scene file resolves to the facade that published
  // itself.
  EXPECT_TRUE(MediationAdsProvider::Instance->adsManager == AdsManager::Instance.get());
  EXPECT_FALSE(network->sdkKey().empty());
  // The fixture's delays are not set here, so the wait has to cover the simulated network's own
  // defaults.
  Seconds(3);
  EXPECT_TRUE(AdsManager::isInit);
  EXPECT_TRUE(AdsManager::IsRewardedAvailable());
  EXPECT_EQ(MediationAdsProvider::Instance->RewardedAdUnitId, AdsManager::Instance->rewardedID);
}

}  // namespace
}  // namespace minihub
