/*
 * Checks the static facade against a recording provider, looking at the calls that reach the
 * provider, the facade's log lines and its static state. Start builds the scene but leaves the
 * provider unregistered, so a test chooses what happens before Register. A rewarded video runs in
 * two steps: ShowRewarded parks the facade's callback in the fake, then Reward or Close plays the
 * end reports. Facade state is static and outlives a scene, so tests that run several cases call
 * Restart between them.
 */
#include "ads/ads_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_test_support.h"
#include "ads/i_ads.h"
#include "platform/engine/scene.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A provider that records what the facade asks of it and ends videos on demand.
class FakeAds : public IAds {
 public:
  // Requests in arrival order, including those the facade makes during registration. InitAds and
  // IsRewardedAvailable leave no entry.
  std::vector<std::string> calls;
  bool ready = true;
  // Held from ShowRewarded until an end report. A second ShowRewarded replaces it, so at most one
  // video is pending.
  RewardCallback callback;

  void InitAds() override { AdsManager::InitAds(*this); }
  void ShowBanner() override { calls.push_back("ShowBanner"); }
  void HideBanner() override { calls.push_back("HideBanner"); }
  void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
  // Starting a video does not end it: nothing is paid or reported until the test calls Reward or
  // Close.
  void ShowRewarded(RewardCallback rewardCallback) override {
    calls.push_back("ShowRewarded");
    callback = std::move(rewardCallback);
  }
  void DisableAds() override { calls.push_back("DisableAds"); }
  bool IsRewardedAvailable() override { return ready; }

  // The two end reports of a video watched to the reward, or the one of a video closed early.
  void Reward() {
    // IAds allows an empty callback, and calling an empty std::function throws, hence the check.
    // Payment comes before the end report.
    if (callback) callback();
    // Once cleared, a second Reward would report an end but could not pay again.
    callback = nullptr;
    RewardedAdCompleteEvent();
  }
  // Ends the video without payment. After Reward the callback is already empty, so Reward followed
  // by Close makes one payment and two end reports.
  void Close() {
    callback = nullptr;
    RewardedAdCompleteEvent();
  }
};

// The pointers are refilled by Start, so after a Restart they must not be used until Start has run
// again.
class AdsManagerTest : public EngineTest {
 protected:
  // A scene with the facade, a provider that has not registered yet and two listeners.
  void Start(bool useLogging = true, float cooldown = 10) {
    BuildScene([&](Scene& s) {
      SceneObject& o = s.CreateObject("Ads");
      facade = &o.AddComponent<AdsManager>([&](AdsManager& m) {
        m.useLogging = useLogging;
        m.timeBetweenIntBanner = cooldown;
      });
      // The provider has its own object so that a test can carry it into another scene while the
      // facade goes away with the old one.
      ads = &s.CreateObject("Provider").AddComponent<FakeAds>();
      first = &o.AddComponent<Listener>();
      second = &o.AddComponent<Listener>();
      lock = &o.AddComponent<Listener>();
    });
  }
  // Takes the route of a real provider: its InitAds hands itself to the facade, which raises
  // OnAdsInitEvent during this call.
  void Register() { ads->InitAds(); }
  // Reading also empties the whole log, other components' lines included, so a second call sees
  // just what was written since the first.
  std::vector<std::string> AdsLines() {
    std::vector<std::string> lines;
    for (const std::string& text : log.Texts(LogLevel::Info))
      if (text.starts_with("AdsManager")) lines.push_back(text);
    log.Clear();
    return lines;
  }

  AdsManager* facade = nullptr;
  FakeAds* ads = nullptr;
  Listener* first = nullptr;
  Listener* second = nullptr;
  Listener* lock = nullptr;
};

TEST_F(AdsManagerTest, BeforeRegistrationRequestsAreIgnoredAndNoVideoIsAvailable) {
  Start();
  AdsManager::OnRewardedVideoShown.Subscribe(first->Handler());
  AdsManager::ShowBanner();
  AdsManager::HideBanner();
  AdsManager::ShowInterstitial(false);
  AdsManager::ShowInterstitial(true);
  AdsManager::ShowRewarded();
  EXPECT_FALSE(AdsManager::IsRewardedAvailable());  // even though the provider has one
  EXPECT_THAT(ads->calls, IsEmpty());
  EXPECT_THAT(AdsLines(), IsEmpty());
  // The ignored request must not use up the one-shot listeners, because no video ended.
  EXPECT_TRUE(AdsManager::OnRewardedVideoShown.HasSubscribers());

  Listener* initListener = second;
  // Subscribed before Register, since the event is raised during registration and a later
  // subscriber would miss it.
  AdsManager::OnAdsInitEvent.Subscribe(initListener->Handler());
  Register();
  EXPECT_TRUE(AdsManager::isInit);
  EXPECT_EQ(initListener->calls, 1);
  EXPECT_TRUE(AdsManager::adsScript == ads);
  EXPECT_THAT(AdsLines(), ElementsAre("AdsManager initialized!"));
  // The ordinary interstitial dropped before registration started no cooldown.
  AdsManager::ShowInterstitial(false);
  EXPECT_THAT(ads->calls, ElementsAre("ShowInterstitial"));
}

TEST_F(AdsManagerTest, RequestsAreForwardedWithTheirLogLines) {
  Start();
  Register();
  // Drops the registration line so that the list below holds request lines alone.
  log.Clear();
  AdsManager::ShowBanner();
  AdsManager::HideBanner();
  AdsManager::ShowInterstitial(true);
  AdsManager::ShowRewarded();
  // Switching the provider's answer produces both log values. Availability queries are not
  // recorded in calls, so four calls stand against six log lines.
  ads->ready = false;
  EXPECT_FALSE(AdsManager::IsRewardedAvailable());
  ads->ready = true;
  EXPECT_TRUE(AdsManager::IsRewardedAvailable());
  EXPECT_THAT(ads->calls,
              ElementsAre("ShowBanner", "HideBanner", "ShowInterstitial", "ShowRewarded"));
  EXPECT_THAT(
      AdsLines(),
      ElementsAre("AdsManager ShowBanner!", "AdsManager HideBanner!",
                  "AdsManager ShowInterstitial! Instant!", "AdsManager ShowRewarded!",
                  "AdsManager IsRewardedAvailable: False", "AdsManager IsRewardedAvailable: True"));
}

TEST_F(AdsManagerTest, WithoutLoggingTheFacadeWritesNothing) {
  Start(/*useLogging=*/false, /*cooldown=*/1);
  // Parked until Register, so the delayed path is covered by the silence check as well.
  AdsManager::DisableAds();
  Register();
  AdsManager::ShowBanner();
  AdsManager::HideBanner();
  AdsManager::ShowInterstitial(false);
  AdsManager::ShowInterstitial(true);
  AdsManager::ShowRewarded();
  AdsManager::IsRewardedAvailable();
  AdsManager::DisableAds();
  // Runs past the 1 s cooldown, whose end would write a line if logging were on.
  Seconds(2);
  // The seven are the parked DisableAds, the two banner requests, both interstitials, the rewarded
  // video and the second DisableAds.
  EXPECT_EQ(ads->calls.size(), 7u);
  EXPECT_THAT(AdsLines(), IsEmpty());
}

// Requests fall at 0, 4, 9.5 and 10.1 s against a 10 s cooldown. The ordinary ones at 4 and 9.5 s
// are dropped, the instant one at 4 s passes.
TEST_F(AdsManagerTest, OrdinaryInterstitialsArePacedAndInstantOnesPassWithoutTouchingTheCooldown) {
  Start(/*useLogging=*/true, /*cooldown=*/10);
  Register();
  log.Clear();
  AdsManager::ShowInterstitial(false);  // passes, starts the cooldown
  Seconds(4);
  AdsManager::ShowInterstitial(false);  // dropped
  AdsManager::ShowInterstitial(true);   // passes, cooldown keeps running
  EXPECT_EQ(ads->calls.size(), 2u);
  EXPECT_FALSE(AdsManager::canShowInterstitial);
  Seconds(5.5);
  AdsManager::ShowInterstitial(false);  // still dropped: 9.5 s since the first
  EXPECT_EQ(ads->calls.size(), 2u);
  Seconds(0.6);
  // True at 10.1 s because the cooldown counts from the first request. Had the instant one at 4 s
  // restarted it, it would last until 14 s.
  EXPECT_TRUE(AdsManager::canShowInterstitial);
  AdsManager::ShowInterstitial(false);  // the cooldown ended on time
  EXPECT_EQ(ads->calls.size(), 3u);
  // Dropped requests write no line. The third line comes from the cooldown's end, before the last
  // request is made.
  EXPECT_THAT(AdsLines(),
              ElementsAre("AdsManager ShowInterstitial!", "AdsManager ShowInterstitial! Instant!",
                          "AdsManager Can Show Interstitial!", "AdsManager ShowInterstitial!"));
}

TEST_F(AdsManagerTest, TheCooldownRunsOnGameTime) {
  Start(/*useLogging=*/false, /*cooldown=*/2);
  Register();
  AdsManager::ShowInterstitial(false);
  engine().SetTimeScale(0);
  // Longer than the 2 s cooldown, so a timer that ignored the time scale would have ended by now.
  Seconds(5);
  EXPECT_FALSE(AdsManager::canShowInterstitial);
  engine().SetTimeScale(1);
  // The extra 0.1 s leaves room for the end to land on a frame.
  Seconds(2.1);
  EXPECT_TRUE(AdsManager::canShowInterstitial);
}

TEST_F(AdsManagerTest, TheCooldownEndsOnTimeWhenItsFacadeIsDestroyed) {
  // A facade in the next scene takes the timer over; with none, the next request ends it.
  for (bool nextSceneHasFacade : {true, false}) {
    // Without a new process the second pass would inherit the provider and cooldown of the first.
    Restart();
    Start(/*useLogging=*/true, /*cooldown=*/10);
    Register();
    // The provider must outlive the scene change: the last request needs it registered, and the
    // test still reads ads->calls.
    ads->object().MarkSurviveSceneLoads();
    engine().scenes().Register("next", [&](Scene& s) {
      // This facade keeps the default pacing of 60 s. Ending at 10 s therefore shows that it takes
      // over the running end time and does not start a cooldown of its own.
      if (nextSceneHasFacade)
        s.CreateObject("Ads").AddComponent<AdsManager>([](AdsManager& m) { m.useLogging = true; });
    });
    AdsManager::ShowInterstitial(false);
    Seconds(3);
    engine().scenes().LoadScene("next");
    Frames(1);
    log.Clear();
    // 3 + 6.5 = 9.5 s, just short of the 10 s cooldown; the next second takes it to 10.5 s.
    Seconds(6.5);
    EXPECT_FALSE(AdsManager::canShowInterstitial);
    Seconds(1);
    // With no facade there is no timer to flip the flag, so that pass checks just the request
    // below.
    if (nextSceneHasFacade) {
      EXPECT_TRUE(AdsManager::canShowInterstitial);
      EXPECT_THAT(AdsLines(), ElementsAre("AdsManager Can Show Interstitial!"));
    }
    int before = static_cast<int>(ads->calls.size());
    AdsManager::ShowInterstitial(false);
    EXPECT_EQ(static_cast<int>(ads->calls.size()), before + 1) << nextSceneHasFacade;
  }
}

TEST_F(AdsManagerTest, AVideoWatchedToTheRewardPaysEachListenerOnceAndRaisesTheLockEventTwice) {
  Start();
  Register();
  AdsManager::OnRewardedVideoShown_Lock.Subscribe(lock->Handler());
  AdsManager::OnRewardedVideoShown.Subscribe(first->Handler());
  AdsManager::OnRewardedVideoShown.Subscribe(second->Handler());
  AdsManager::ShowRewarded();
  ads->Reward();  // reward report
  ads->Close();   // close report
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 1);
  // The lock event counts end reports, not payments: one from Reward and one from Close.
  EXPECT_EQ(lock->calls, 2);
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
  EXPECT_TRUE(AdsManager::OnRewardedVideoShown_Lock.HasSubscribers());  // standing listeners stay
}

TEST_F(AdsManagerTest, AVideoClosedEarlyPaysNobodyAndEmptiesTheRewardListeners) {
  Start();
  Register();
  AdsManager::OnRewardedVideoShown_Lock.Subscribe(lock->Handler());
  AdsManager::OnRewardedVideoShown.Subscribe(first->Handler());
  AdsManager::ShowRewarded();
  // A single end report with no payment still empties the one-shot list, so the listener would
  // have to subscribe again for the next video.
  ads->Close();
  EXPECT_EQ(first->calls, 0);
  EXPECT_EQ(lock->calls, 1);
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
}

TEST_F(AdsManagerTest, AListenerSubscribedAfterTheRequestIsNotPaidAndIsRemovedAtTheEnd) {
  Start();
  Register();
  AdsManager::OnRewardedVideoShown.Subscribe(first->Handler());
  // The request settles who is paid; the subscription on the next line comes too late for this
  // video.
  AdsManager::ShowRewarded();
  AdsManager::OnRewardedVideoShown.Subscribe(second->Handler());
  ads->Reward();
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(second->calls, 0);
  // The first end report removes the late listener too, although it was not paid.
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
  ads->Close();
  EXPECT_EQ(second->calls, 0);
}

TEST_F(AdsManagerTest, ListenersOfAVideoThatCouldNotPlayArePaidWithTheNextOneThatDoes) {
  Start();
  Register();
  AdsManager::OnRewardedVideoShown.Subscribe(first->Handler());
  AdsManager::ShowRewarded();
  ads->callback = nullptr;  // the provider had nothing to show: no end report
  EXPECT_TRUE(AdsManager::OnRewardedVideoShown.HasSubscribers());
  // The listener is still subscribed, so this request picks it up again. It is paid once, as the
  // first request's callback is gone.
  AdsManager::ShowRewarded();
  ads->Reward();
  EXPECT_EQ(first->calls, 1);
}

TEST_F(AdsManagerTest, DisableAdsBeforeRegistrationRunsOncePerRequestWhileTheInitEventIsRaised) {
  Start();
  AdsManager::DisableAds();
  AdsManager::DisableAds();
  EXPECT_THAT(ads->calls, IsEmpty());
  // A start value that no expected outcome produces, so a listener that never ran fails the check
  // below.
  size_t disabledWhenInitListenerRan = 99;
  // Its address identifies the handler. That lets Unsubscribe remove it below with a different,
  // empty lambda bound to the same key.
  static const char key = 0;
  // Subscribed after both DisableAds requests, so their parked handlers run first and this one
  // sees two calls.
  AdsManager::OnAdsInitEvent.Subscribe(
      Delegate<void()>::Bind(&key, [&] { disabledWhenInitListenerRan = ads->calls.size(); }));
  log.Clear();
  Register();
  EXPECT_THAT(ads->calls, ElementsAre("DisableAds", "DisableAds"));
  EXPECT_EQ(disabledWhenInitListenerRan, 2u);  // the parked requests ran inside the raise
  // With the test's own handler gone, a remaining subscriber could only be a parked request that
  // failed to remove itself.
  AdsManager::OnAdsInitEvent.Unsubscribe(Delegate<void()>::Bind(&key, [] {}));
  EXPECT_FALSE(AdsManager::OnAdsInitEvent.HasSubscribers());  // no parked handler left
  EXPECT_THAT(AdsLines(), ElementsAre("AdsManager Delayed DisableAds!",
                                      "AdsManager Delayed DisableAds!", "AdsManager initialized!"));

  AdsManager::DisableAds();  // once registered: at once
  EXPECT_EQ(ads->calls.size(), 3u);
  // The "Delayed" line is written on the direct path too, so its presence in a log does not mean
  // that the request was parked.
  EXPECT_THAT(AdsLines(), ElementsAre("AdsManager DisableAds!", "AdsManager Delayed DisableAds!"));
}

TEST_F(AdsManagerTest, InstanceIsTheFirstSurvivingFacadeOrElseTheNewest) {
  struct Case {
    bool dntDestroyOnLoad;
    bool secondIsInstance;
  };
  // With dntDestroyOnLoad, A survives the second scene and stays Instance while B's whole object
  // goes. Without it, A leaves with its scene and B is published.
  for (Case c : {Case{true, false}, Case{false, true}}) {
    Restart();
    BuildScene([&](Scene& s) {
      s.CreateObject("A").AddComponent<AdsManager>(
          [&](AdsManager& m) { m.dntDestroyOnLoad = c.dntDestroyOnLoad; });
    });
    SceneObject* a = engine().scenes().FindObject("A");
    EXPECT_TRUE(AdsManager::Instance == a->GetComponent<AdsManager>());
    BuildScene(
        [&](Scene& s) {
          s.CreateObject("B").AddComponent<AdsManager>(
              [&](AdsManager& m) { m.dntDestroyOnLoad = c.dntDestroyOnLoad; });
        },
        "second");
    Frames(1);
    SceneObject* b = engine().scenes().FindObject("B");
    EXPECT_EQ(b != nullptr, c.secondIsInstance) << c.dntDestroyOnLoad;
    EXPECT_EQ(engine().scenes().FindObject("A") != nullptr, c.dntDestroyOnLoad);
    EXPECT_TRUE(AdsManager::Instance);
    if (b != nullptr) {
      EXPECT_TRUE(AdsManager::Instance == b->GetComponent<AdsManager>());
    }
  }
}

TEST_F(AdsManagerTest, AFacadeInASceneBeingEditedIsNotPublished) {
  // Set before Restart so that the new engine is created with the editor flag.
  configure = [](EngineOptions& o) { o.app.isEditor = true; };
  Restart();
  BuildScene([](Scene& s) {
    s.CreateObject("Ads").AddComponent<AdsManager>(
        [](AdsManager& m) { m.dntDestroyOnLoad = true; });
  });
  EXPECT_FALSE(AdsManager::Instance);
  // dntDestroyOnLoad is on, yet the object is not marked: editing skips the survival step as well
  // as the publishing of Instance.
  EXPECT_FALSE(engine().scenes().FindObject("Ads")->survivesSceneLoads());
}

TEST_F(AdsManagerTest, ANewProcessStartsWithoutProviderListenersOrCooldown) {
  Start();
  Register();
  AdsManager::OnRewardedVideoShown.Subscribe(first->Handler());
  // Starts a 10 s cooldown, so canShowInterstitial is false before the restart and the check below
  // has something to detect.
  AdsManager::ShowInterstitial(false);
  // No Start follows, so nothing refills the statics before they are checked.
  Restart();
  EXPECT_FALSE(AdsManager::isInit);
  EXPECT_TRUE(AdsManager::canShowInterstitial);
  EXPECT_FALSE(AdsManager::adsScript);
  EXPECT_FALSE(AdsManager::Instance);
  EXPECT_FALSE(AdsManager::OnRewardedVideoShown.HasSubscribers());
}

TEST_F(AdsManagerTest, SetKeysSetsTheFourIdentifiers) {
  Start();
  // Four different letters joined in a fixed order expose a mix-up: swapping the first two would
  // give "ibrk".
  facade->SetKeys("b", "i", "r", "k");
  EXPECT_EQ(facade->bannerID + facade->interstitialID + facade->rewardedID + facade->sdkKey,
            "birk");
}

}  // namespace
}  // namespace minihub
