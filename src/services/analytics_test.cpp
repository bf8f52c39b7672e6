/*
 * Runs Analytics and the components that send through it in a test engine with a simulated SDK,
 * then checks what reached the simulator, the log and the key-value store. The dependency check
 * starts with the scene's first frame and continues on a worker, so tests prepare the simulator
 * before that frame and wait for the workers before reading results. Where the order of events and
 * readiness matters, HoldChecks and ReleaseChecks fix it instead of timing. Restart gives a test a
 * fresh engine, and with it a simulator without earlier events.
 */
#include "services/analytics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/engine/scene.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/session/session_commands.h"
#include "platform/testing/engine_fixture.h"
#include "services/analytics_eventer.h"
#include "services/analytics_on_click_send_event.h"
#include "services/event_on_awake.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class AnalyticsTest : public EngineTest {
 protected:
  // Tests call this repeatedly and rely on getting the same simulator for the same engine: a
  // status set through one call must still hold when the check runs, and counts are read through
  // later calls.
  SimulatedAnalyticsSdk& sdk() { return SimulatedAnalyticsSdk::Install(engine()); }

  // The returned reference is good only while the scene keeps the component. A test that leaves
  // the scene must not use it afterwards.
  Analytics& BuildAnalytics(bool isDebug = false) {
    Analytics* made = nullptr;
    BuildScene([&](Scene& s) {
      made = &s.CreateObject("Analytics").AddComponent<Analytics>([isDebug](Analytics& a) {
        a.isDebug = isDebug;
      });
    });
    return *made;
  }
  // One frame (the scene starts and the check begins), then the check and its continuation.
  void StartAndSettle() {
    Frames(1);
    engine().workers().WaitIdle();
  }
  // Compares the whole text and the Info level, so a longer line that merely contains the text
  // does not count.
  bool LoggedInfo(const std::string& text) const {
    for (const auto& [level, t] : log.Entries())
      if (level == LogLevel::Info && t == text) return true;
    return false;
  }
};

TEST_F(AnalyticsTest, ReadyDependenciesConfigureTheSdkAndRaiseReadinessOnAWorker) {
  Analytics& analytics = BuildAnalytics();
  const auto frameThread = std::this_thread::get_id();
  // Both values are atomic because the subscriber writes them on a worker while the test body
  // reads them on the frame thread.
  std::atomic<int> calls{0};
  std::atomic<bool> onWorker{false};
  static const char key = 0;
  Analytics::OnAnalyticsInit.Subscribe(Delegate<void()>::Bind(&key, [&] {
    calls++;
    onWorker = std::this_thread::get_id() != frameThread;
  }));
  // No frame has run yet, so this is the status a component holds before its check has answered.
  EXPECT_EQ(analytics.dependencyStatus.load(), DependencyStatus::UnavailableOther);

  StartAndSettle();
  EXPECT_TRUE(analytics.vantelInitialized);
  EXPECT_EQ(analytics.dependencyStatus.load(), DependencyStatus::Available);
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(onWorker.load());
  EXPECT_TRUE(LoggedInfo("OnAnalyticsInit!"));
  EXPECT_EQ(sdk().appsCreated(), 1);
  EXPECT_EQ(sdk().collectionEnabled(), true);
  EXPECT_EQ(sdk().UserProperty(AnalyticsSdk::kSignUpMethodProperty), "Android");
  EXPECT_EQ(sdk().sessionTimeout(), std::chrono::minutes(30));
  // Not debugging: no progress lines.
  EXPECT_FALSE(log.Contains("Enabling data collection."));

  // Readiness is raised once per component.
  Frames(3);
  // Three more frames and idle workers give a repeated check or notification the chance to show
  // up; the counts must still be 1.
  engine().workers().WaitIdle();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(sdk().checksStarted(), 1);
}

TEST_F(AnalyticsTest, DebugProgressLinesAndNoReadinessLineWithoutSubscribers) {
  BuildAnalytics(/*isDebug=*/true);
  StartAndSettle();
  // ElementsAre demands the complete list in order, so it also proves that "OnAnalyticsInit!" is
  // not logged when nobody subscribes.
  EXPECT_THAT(log.Texts(LogLevel::Info),
              ElementsAre("Enabling data collection.", "Set user properties."));
}

TEST_F(AnalyticsTest, FailingDependencyStatusIsReportedAndNothingIsConfigured) {
  // The status has to be set before the scene's first frame, because the check that reads it
  // begins there.
  sdk().SetDependencyStatus(DependencyStatus::UnavailableUpdateRequired);
  Analytics& analytics = BuildAnalytics();
  std::atomic<int> calls{0};
  static const char key = 0;
  Analytics::OnAnalyticsInit.Subscribe(Delegate<void()>::Bind(&key, [&] { calls++; }));

  StartAndSettle();
  EXPECT_THAT(log.Texts(LogLevel::Error),
              ElementsAre("Could not resolve all Vantel dependencies: UnavailableUpdateRequired"));
  EXPECT_FALSE(log.Contains("OnAnalyticsInit!"));
  EXPECT_EQ(calls.load(), 0);
  EXPECT_FALSE(analytics.vantelInitialized);
  EXPECT_EQ(analytics.dependencyStatus.load(), DependencyStatus::UnavailableUpdateRequired);
  // An empty optional means that collection was never switched on or off, which is a stronger
  // statement than finding it disabled.
  EXPECT_FALSE(sdk().collectionEnabled().has_value());

  // Events still reach the SDK.
  analytics.AddLog("Play_GameItem1");
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("Play_GameItem1"));
}

TEST_F(AnalyticsTest, EventsBeforeReadinessGoToTheSdk) {
  // With the check held back, the event is certain to be sent before readiness; without the hold,
  // the worker could finish first and the test would prove nothing.
  sdk().HoldChecks();
  Analytics& analytics = BuildAnalytics();
  Frames(1);
  analytics.AddLog("early");
  EXPECT_FALSE(analytics.vantelInitialized);
  sdk().ReleaseChecks();
  engine().workers().WaitIdle();
  EXPECT_TRUE(analytics.vantelInitialized);
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("early"));
}

TEST_F(AnalyticsTest, AComponentDestroyedDuringTheCheckStillConfiguresTheSdkAndRaisesReadiness) {
  // The check must still be pending when the scene is left, so it is held here and released after
  // the component is gone. Afterwards only the simulator, the log and the subscriber are looked
  // at, since a reference to the component would dangle.
  sdk().HoldChecks();
  BuildAnalytics();
  std::atomic<int> calls{0};
  static const char key = 0;
  Analytics::OnAnalyticsInit.Subscribe(Delegate<void()>::Bind(&key, [&] { calls++; }));
  // This frame starts the check. Leaving the scene earlier would destroy the component before it
  // had begun anything.
  Frames(1);
  // The scene is left while the check runs: the component is destroyed and its memory released.
  BuildScene([](Scene& s) { s.CreateObject("Elsewhere"); }, "elsewhere");
  Frames(2);
  EXPECT_FALSE(Analytics::Instance);
  sdk().ReleaseChecks();
  engine().workers().WaitIdle();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_TRUE(LoggedInfo("OnAnalyticsInit!"));
  EXPECT_EQ(sdk().appsCreated(), 1);
  EXPECT_EQ(sdk().collectionEnabled(), true);
  EXPECT_EQ(sdk().sessionTimeout(), std::chrono::minutes(30));
}

// Subscribers are called in the order they subscribed, so the exception of the first keeps the
// second from being called. The exception stays in the readiness task, which reports itself as
// faulted, and no error is logged. vantelInitialized is true all the same, so a failing subscriber
// does not undo the setup.
TEST_F(AnalyticsTest, ThrowingSubscriberEndsTheNotificationAndIsKeptByTheTask) {
  Analytics& analytics = BuildAnalytics();
  std::atomic<int> later{0};
  static const char thrower = 0, behind = 0;
  Analytics::OnAnalyticsInit.Subscribe(
      Delegate<void()>::Bind(&thrower, [] { throw std::runtime_error("test exception"); }));
  Analytics::OnAnalyticsInit.Subscribe(Delegate<void()>::Bind(&behind, [&] { later++; }));

  StartAndSettle();
  EXPECT_EQ(later.load(), 0);
  ASSERT_TRUE(analytics.readinessTask());
  EXPECT_TRUE(analytics.readinessTask()->IsFaulted());
  EXPECT_TRUE(analytics.vantelInitialized);
  EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());

  // Further frames run with the faulted task still held by the component, and sending must work as
  // before.
  Frames(2);
  analytics.AddLog("after");
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("after"));
}

// With dntDestroyOnLoad the first component stays the instance and the second one's object is
// destroyed. Without it the second takes over as the instance and both objects live on, neither of
// them surviving a scene load.
TEST_F(AnalyticsTest, TwoComponentsWithAndWithoutDntDestroyOnLoad) {
  for (bool dnt : {true, false}) {
    SCOPED_TRACE(dnt);
    // Each pass needs a fresh engine; otherwise the surviving instance of the first pass would
    // turn away both components of the second.
    Restart();
    Analytics *first = nullptr, *second = nullptr;
    BuildScene([&](Scene& s) {
      auto set = [dnt](Analytics& a) { a.dntDestroyOnLoad = dnt; };
      first = &s.CreateObject("First").AddComponent<Analytics>(set);
      second = &s.CreateObject("Second").AddComponent<Analytics>(set);
    });
    EXPECT_EQ(Analytics::Instance.get(), dnt ? first : second);
    EXPECT_EQ(first->object().IsDestroyed(), false);
    EXPECT_EQ(second->object().IsDestroyed(), dnt);
    EXPECT_EQ(first->object().survivesSceneLoads(), dnt);
  }
}

TEST_F(AnalyticsTest, SurvivingInstanceOutlivesSceneLoadsAndTurnsAwayLaterOnes) {
  BuildScene([](Scene& s) {
    s.CreateObject("Analytics").AddComponent<Analytics>([](Analytics& a) {
      a.dntDestroyOnLoad = true;
    });
  });
  Analytics* first = Analytics::Instance.get();
  Frames(1);
  BuildScene(
      [](Scene& s) {
        s.CreateObject("Analytics").AddComponent<Analytics>([](Analytics& a) {
          a.dntDestroyOnLoad = true;
        });
      },
      "next");
  Frames(1);
  EXPECT_EQ(Analytics::Instance.get(), first);
  // The later object was destroyed, and the surviving one is not found through the new scene, so
  // the lookup by name gives null although Instance is still set.
  EXPECT_EQ(engine().scenes().current().Find("Analytics"), nullptr);
}

TEST_F(AnalyticsTest, EditingASceneRegistersNothing) {
  // The option is set before Restart because the fixture's engine already exists when the test
  // body begins; the restarted one picks it up.
  configure = [](EngineOptions& o) { o.app.isEditor = true; };
  Restart();
  BuildAnalytics();
  EXPECT_FALSE(Analytics::Instance);
}

TEST_F(AnalyticsTest, AddLogUsesTheNameOnlyCallWithoutParameters) {
  Analytics& analytics = BuildAnalytics(/*isDebug=*/true);
  // The vector type is spelled out because AnalitycsEvent has two constructors taking a vector,
  // and a bare {} would be ambiguous between them.
  analytics.AddLog(AnalitycsEvent("none", std::vector<AnalyticsParameter>{}));
  AnalitycsEvent withOne("one");
  withOne.AddParameter(AnalyticsParameter("level", int64_t{3}));
  analytics.AddLog(withOne);

  auto events = sdk().Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_FALSE(events[0].withParameters);
  EXPECT_EQ(events[1].Text(), "one {level=3}");
  EXPECT_THAT(log.Texts(), ElementsAre("Logging a none event.", "Logging a one event."));
}

TEST_F(AnalyticsTest, EventerDumpsItsParametersWhenDebugging) {
  BuildAnalytics(/*isDebug=*/true);
  AnalyticsEventer::AddLog("eventName2", {{"Name1", "Value1"}, {"Name2", "Value2"}});
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("eventName2 {Name1=Value1, Name2=Value2}"));
  // The order matters: the instance logs its own line first and the eventer's dump follows as one
  // entry with line breaks, not as three entries.
  EXPECT_THAT(log.Texts(), ElementsAre("Logging a eventName2 event.",
                                       "EventName = eventName2\n"
                                       "Name = Name1    ,    Value = Value1\n"
                                       "Name = Name2    ,    Value = Value2"));
}

TEST_F(AnalyticsTest, EventerIsQuietWithoutDebugAndDropsEventsWithoutAnInstance) {
  AnalyticsEventer::AddLog("dropped", {});
  EXPECT_THAT(sdk().Events(), IsEmpty());

  BuildAnalytics();
  AnalyticsEventer::AddLog("Coin_Skins", {});
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("Coin_Skins"));
  EXPECT_THAT(log.Texts(), IsEmpty());

  // Destroying the object empties Analytics::Instance, so "gone" is dropped and the count stays at
  // the one event sent before.
  Destroy(Analytics::Instance->object());
  AnalyticsEventer::AddLog("gone", {});
  EXPECT_EQ(sdk().Events().size(), 1u);
}

TEST_F(AnalyticsTest, EventerExamples) {
  BuildScene([](Scene& s) {
    s.CreateObject("Analytics").AddComponent<Analytics>();
    s.CreateObject("Eventer").AddComponent<AnalyticsEventer>();
  });
  engine().scenes().current().Find("Eventer")->GetComponent<AnalyticsEventer>()->Examples();
  EXPECT_THAT(sdk().EventTexts(),
              ElementsAre("eventName1", "eventName2 {Name1=Value1, Name2=Value2}",
                          "eventName3 {Name3=Value3, Name4=Value4, Name5=Value5}"));
}

// A one-shot event is remembered in the store under prefixKey + eventName, and a key that is
// present stops the sending. No frame is run after a build, so the sending happens while the scene
// is being built.
TEST_F(AnalyticsTest, EventOnAwakeSendsOncePerKey) {
  auto build = [&](bool oneshot, const std::string& prefix) {
    BuildScene([=](Scene& s) {
      s.CreateObject("Analytics").AddComponent<Analytics>();
      s.CreateObject("Awake").AddComponent<EventOnAwake>([=](EventOnAwake& e) {
        e.eventName = "FirstOpen";
        e.oneshotEvent = oneshot;
        e.prefixKey = prefix;
        e.parameters = {{"from", "menu"}};
      });
    });
  };
  // Without oneshotEvent the component neither sends nor marks the key, so the next build still
  // finds the key missing.
  build(false, "");
  EXPECT_THAT(sdk().Events(), IsEmpty());
  EXPECT_FALSE(store.HasKey("FirstOpen"));

  build(true, "");
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("FirstOpen {from=menu}"));
  EXPECT_EQ(store.GetInt("FirstOpen"), 1);

  // The simulator starts empty after the restart but the store keeps its keys, so "FirstOpen"
  // counts as sent. The prefix "shop_" makes a different key, "shop_FirstOpen", and the same event
  // goes out again.
  Restart();
  build(true, "");
  EXPECT_THAT(sdk().Events(), IsEmpty());
  build(true, "shop_");
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("FirstOpen {from=menu}"));
  EXPECT_EQ(store.GetInt("shop_FirstOpen"), 1);
}

// The key is written although no instance could take the event, so adding analytics later does not
// send it for this key.
TEST_F(AnalyticsTest, EventOnAwakeMarksTheKeyEvenWithoutAnalytics) {
  BuildScene([](Scene& s) {
    s.CreateObject("Awake").AddComponent<EventOnAwake>([](EventOnAwake& e) {
      e.eventName = "FirstOpen";
      e.oneshotEvent = true;
    });
  });
  EXPECT_TRUE(store.HasKey("FirstOpen"));
  EXPECT_THAT(sdk().Events(), IsEmpty());
}

TEST_F(AnalyticsTest, ClickSendsEveryTime) {
  BuildScene([](Scene& s) {
    s.CreateObject("Analytics").AddComponent<Analytics>();
    s.CreateObject("Button").AddComponent<Analytics_OnClickSendEvent>(
        [](Analytics_OnClickSendEvent& e) { e.eventName = "RateStar"; });
  });
  auto* sender =
      engine().scenes().current().Find("Button")->GetComponent<Analytics_OnClickSendEvent>();
  // The click handler and the direct call share one path, and the two identical events are both
  // kept.
  sender->OnClick();
  sender->LogEvent();
  EXPECT_THAT(sdk().EventTexts(), ElementsAre("RateStar", "RateStar"));
}

TEST_F(AnalyticsTest, RunnerCommandSetsTheSdksKnobs) {
  const SessionCommands::Command* command = SessionCommands::Instance().Find("analytics");
  ASSERT_NE(command, nullptr);
  command->run(engine(), {"status", "UnavailableMissing"});
  command->run(engine(), {"delay", "5"});
  // The rejected inputs are an unknown status, a negative delay, a delay that is no number, an
  // unknown setting and an empty argument list.
  for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
           {"status", "Broken"}, {"delay", "-1"}, {"delay", "soon"}, {"speed", "1"}, {}})
    EXPECT_THROW(command->run(engine(), bad), SessionError);
  // The status set above must have survived the rejected commands: "Broken" leaves
  // UnavailableMissing in force, and the check reports it.
  BuildAnalytics();
  StartAndSettle();
  EXPECT_THAT(log.Texts(LogLevel::Error),
              ElementsAre("Could not resolve all Vantel dependencies: UnavailableMissing"));
}

}  // namespace
}  // namespace minihub
