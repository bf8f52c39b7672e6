/*
 * Checks the start-up services against simulated analytics and attribution SDKs, driving the
 * engine by frames, seconds and pause changes. The crash reporter tests follow one readiness
 * notification: it runs on a worker, reaches the reporter, and goes on to a later subscriber only
 * if the reporter does not throw. Tests that need its outcome therefore wait for the workers
 * before they assert. The attribution tests count connects and make sure the key stays out of logs
 * and written settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/component_registry.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/sdk/attribution/simulated_attribution_sdk.h"
#include "platform/testing/engine_fixture.h"
#include "services/analytics.h"
#include "services/attribution_manager.h"
#include "services/crash_reporter.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Compared as a whole line by Count, so it has to match the logged error exactly, prefix included.
constexpr const char* kRepeated = "CrashReporter.OnFrame threw: Test exception please ignore!";

int Count(const std::vector<std::string>& lines, const std::string& text) {
  return static_cast<int>(std::count(lines.begin(), lines.end(), text));
}

class CrashReporterTest : public EngineTest {
 protected:
  // Analytics, then the crash reporter, then a subscriber behind it.
  CrashReporter& Build(bool throwTestExceptions) {
    BuildScene([&](Scene& s) {
      analytics = &s.CreateObject("Analytics").AddComponent<Analytics>([&](Analytics& a) {
        a.isThrowTestException = throwTestExceptions;
      });
      reporter = &s.CreateObject("Crash").AddComponent<CrashReporter>();
    });
    // Only the address of key is used, to bind the delegate; static storage keeps that address
    // valid after Build returns.
    static const char key = 0;
    Analytics::OnAnalyticsInit.Subscribe(Delegate<void()>::Bind(&key, [this] { behind++; }));
    return *reporter;
  }
  // The frame comes first so that the scene gets to start its readiness check; only then is there
  // worker activity to wait for.
  void Ready() {
    Frames(1);
    engine().workers().WaitIdle();
  }

  Analytics* analytics = nullptr;
  CrashReporter* reporter = nullptr;
  // Atomic because the notification raises it on a worker thread while the test reads it on its
  // own.
  std::atomic<int> behind{0};
};

TEST_F(CrashReporterTest, StartsOnTheReadinessThreadAndThrowsOnce) {
  CrashReporter& crash = Build(/*throwTestExceptions=*/false);
  EXPECT_EQ(SimulatedAnalyticsSdk::Install(engine()).appsCreated(), 0);
  Ready();
  EXPECT_TRUE(crash.isInit);
  EXPECT_FALSE(crash.debug);
  EXPECT_EQ(SimulatedAnalyticsSdk::Install(engine()).appsCreated(), 1);
  // The test exception ended the notification: it is the readiness task's, and the subscriber
  // behind the reporter never heard.
  ASSERT_TRUE(analytics->readinessTask()->IsFaulted());
  // The assertion above makes sure there is an exception to rethrow. One of another type would
  // escape this catch and fail the test.
  try {
    std::rethrow_exception(analytics->readinessTask()->exception());
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Test exception please ignore!");
  }
  EXPECT_EQ(behind.load(), 0);
  // Long enough for three repeats at the 60 second delay the next test measures, so an empty error
  // log shows that nothing repeats with debug off.
  Seconds(200);
  EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
}

TEST_F(CrashReporterTest, RepeatsEveryDelayOfRealTimeAlsoWhenTheGameStandsStillThread) {
  Build(/*throwTestExceptions=*/true);
  Ready();
  EXPECT_TRUE(reporter->debug);
  // With game time stopped, the errors counted below can come only from a timer that runs on real
  // time.
  engine().SetTimeScale(0);
  // The steps bracket the 60 second delay: none at 59.9, the first by 60.1, and the second by
  // 120.2.
  Seconds(59.9);
  EXPECT_EQ(Count(log.Texts(LogLevel::Error), kRepeated), 0);
  Seconds(0.2);
  EXPECT_EQ(Count(log.Texts(LogLevel::Error), kRepeated), 1);
  Seconds(60.1);
  EXPECT_EQ(Count(log.Texts(LogLevel::Error), kRepeated), 2);
}

TEST_F(CrashReporterTest, DisabledBeforeReadinessNeverStartsThread) {
  // The checks are held before the scene is built, so readiness cannot arrive until the reporter
  // has been disabled; releasing them earlier would let the two race.
  SimulatedAnalyticsSdk::Install(engine()).HoldChecks();
  Build(/*throwTestExceptions=*/true);
  Frames(1);
  reporter->SetEnabled(false);
  SimulatedAnalyticsSdk::Install(engine()).ReleaseChecks();
  engine().workers().WaitIdle();
  EXPECT_FALSE(reporter->isInit);
  // The notification was still sent: with the reporter out of the way nothing threw, so the
  // subscriber behind it was reached.
  EXPECT_EQ(behind.load(), 1);
}

TEST_F(CrashReporterTest, WithoutAnalyticsComponentDebugStaysOffThread) {
  BuildScene([&](Scene& s) { reporter = &s.CreateObject("Crash").AddComponent<CrashReporter>(); });
  // Set to true beforehand so that the check below proves the start resets it, not just that it
  // began as false.
  reporter->debug = true;
  // Readiness from elsewhere, no Analytics registered: the start goes on all the same.
  EXPECT_THROW(Analytics::OnAnalyticsInit.Raise(), std::runtime_error);
  EXPECT_FALSE(reporter->debug);
  EXPECT_TRUE(reporter->isInit);
}

class AttributionManagerTest : public EngineTest {
 protected:
  // Install can be called again at each use without losing the counts: the tests read connects()
  // as 1 and later as 3 through separate calls.
  SimulatedAttributionSdk& sdk() { return SimulatedAttributionSdk::Install(engine()); }
  AttributionManager& Build(bool useOnAndroid) {
    AttributionManager* made = nullptr;
    BuildScene([&](Scene& s) {
      made = &s.CreateObject("Attribution")
                  .AddComponent<AttributionManager>([&](AttributionManager& a) {
                    a.apiKey.value = "secret-key-123";
                    a.useOnAndroid = useOnAndroid;
                  });
    });
    return *made;
  }
};

TEST_F(AttributionManagerTest, ConnectsAtSceneStartAndEachResume) {
  Build(/*useOnAndroid=*/true);
  Frames(1);
  EXPECT_THAT(log.Texts(), ElementsAre("VelkinConnect!"));
  EXPECT_EQ(sdk().connects(), 1);
  EXPECT_TRUE(sdk().LastKeyWas("secret-key-123"));
  // Pausing alone must not connect, so the count stays at 1; the two resumes that follow bring it
  // to 3, the second with no frame between pause and resume.
  engine().SetAppPaused(true);
  Frames(1);
  EXPECT_EQ(sdk().connects(), 1);
  engine().SetAppPaused(false);
  Frames(1);
  engine().SetAppPaused(true);
  engine().SetAppPaused(false);
  Frames(1);
  EXPECT_EQ(sdk().connects(), 3);
  EXPECT_EQ(Count(log.Texts(), "VelkinConnect!"), 3);
  for (const std::string& line : log.Texts())
    EXPECT_EQ(line.find("secret-key-123"), std::string::npos);
}

TEST_F(AttributionManagerTest, SwitchedOffItDoesNothing) {
  Build(/*useOnAndroid=*/false);
  Frames(1);
  engine().SetAppPaused(false);
  Frames(1);
  EXPECT_THAT(log.Texts(), IsEmpty());
  EXPECT_EQ(sdk().connects(), 0);
}

TEST_F(AttributionManagerTest, TheKeyIsReadFromTheSceneButNeverWrittenOut) {
  AttributionManager& manager = Build(true);
  const ComponentType* type = ComponentRegistry::Instance().Find("AttributionManager");
  ASSERT_NE(type, nullptr);
  Json written = type->writeSettings(manager);
  EXPECT_EQ(written["apiKey"], "(set)");
  // Searches the whole written text, so the key would also be found under another field's name.
  EXPECT_EQ(written.dump().find("secret-key-123"), std::string::npos);
}

TEST_F(AttributionManagerTest, SecondSurvivingInstanceRemovesItself) {
  AttributionManager *first = nullptr, *second = nullptr;
  BuildScene([&](Scene& s) {
    auto set = [](AttributionManager& a) { a.dntDestroyOnLoad = true; };
    first = &s.CreateObject("First").AddComponent<AttributionManager>(set);
    second = &s.CreateObject("Second").AddComponent<AttributionManager>(set);
  });
  EXPECT_EQ(AttributionManager::Instance.get(), first);
  // Taken while the second instance still exists; after the frame the raw pointer may dangle, but
  // the Ref can still be tested.
  Ref<AttributionManager> secondRef = *second;
  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(engine().scenes().FindObject("Second"), nullptr);
}

}  // namespace
}  // namespace minihub
