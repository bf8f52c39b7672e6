/*
 * Drives the simulated analytics SDK through the engine of the fixture: dependency checks that end
 * on a worker, configuration that is kept, and events that are stored and printed. The tests reach
 * the SDK through sdk(), so a setting made in one call governs the check started in a later one. A
 * test that starts a check waits for its continuation or for idle workers before it reads the
 * outcome.
 */
#include "platform/sdk/analytics/simulated_analytics_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/session/session_commands.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

class SimulatedAnalyticsSdkTest : public EngineTest {
 protected:
  // Looks the SDK up at each call, so after Restart it answers with the new engine's simulation,
  // where a reference taken earlier would not.
  SimulatedAnalyticsSdk& sdk() { return SimulatedAnalyticsSdk::Install(engine()); }
};

TEST_F(SimulatedAnalyticsSdkTest, IsTheEnginesSdkAndNewPerProcess) {
  SimulatedAnalyticsSdk& first = sdk();
  EXPECT_EQ(&AnalyticsSdk::Of(engine()), &first);
  first.LogEvent("before");
  Restart();
  EXPECT_TRUE(sdk().Events().empty());
}

TEST_F(SimulatedAnalyticsSdkTest, CheckReportsTheConfiguredStatusOnAWorker) {
  sdk().SetDependencyStatus(DependencyStatus::UnavailableMissing);
  sdk().SetCheckDelay(std::chrono::milliseconds(5));
  DependencyCheck check = sdk().CheckAndFixDependenciesAsync();
  // Both variables start at values the assertions below reject, so a continuation that never ran
  // cannot pass. They are atomic because a worker writes them.
  std::atomic<DependencyStatus> seen{DependencyStatus::Available};
  std::atomic<bool> onFrameThread{true};
  const auto frameThread = std::this_thread::get_id();
  auto continuation = check.ContinueWith([&](DependencyStatus status) {
    seen = status;
    onFrameThread = std::this_thread::get_id() == frameThread;
  });
  // Waiting for the continuation covers the check as well, since it runs after it. The lambda
  // refers to locals of this test, so it must have ended before they go.
  continuation->Wait();
  EXPECT_TRUE(check.isDone());
  EXPECT_EQ(check.result(), DependencyStatus::UnavailableMissing);
  EXPECT_EQ(seen.load(), DependencyStatus::UnavailableMissing);
  EXPECT_FALSE(onFrameThread.load());
  EXPECT_EQ(sdk().checksStarted(), 1);
}

TEST_F(SimulatedAnalyticsSdkTest, HeldCheckWaitsForRelease) {
  sdk().HoldChecks();
  DependencyCheck check = sdk().CheckAndFixDependenciesAsync();
  // With no delay configured, 10 ms is ample for a check that ignored the hold to finish and fail
  // the next line.
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(check.isDone());
  // The release has to come before WaitIdle, which would otherwise wait for a worker that is
  // itself waiting for the release.
  sdk().ReleaseChecks();
  engine().workers().WaitIdle();
  EXPECT_TRUE(check.isDone());
  EXPECT_EQ(check.result(), DependencyStatus::Available);
}

TEST_F(SimulatedAnalyticsSdkTest, ContinuationKeepsWhatItThrows) {
  auto continuation = sdk().CheckAndFixDependenciesAsync().ContinueWith(
      [](DependencyStatus) { throw std::runtime_error("subscriber failed"); });
  // Wait returns normally although the callback threw; the exception shows only in the state of
  // the continuation.
  continuation->Wait();
  EXPECT_TRUE(continuation->IsFaulted());
}

TEST_F(SimulatedAnalyticsSdkTest, KeepsConfigurationAndCreatesTheAppOnce) {
  EXPECT_EQ(sdk().appsCreated(), 0);
  AnalyticsApp& app = sdk().DefaultApp();
  EXPECT_EQ(&sdk().DefaultApp(), &app);
  EXPECT_EQ(sdk().appsCreated(), 1);
  EXPECT_FALSE(sdk().collectionEnabled().has_value());
  sdk().SetCollectionEnabled(true);
  sdk().SetUserProperty(AnalyticsSdk::kSignUpMethodProperty, "Android");
  sdk().SetSessionTimeout(std::chrono::minutes(30));
  EXPECT_EQ(sdk().collectionEnabled(), true);
  EXPECT_EQ(sdk().UserProperty(AnalyticsSdk::kSignUpMethodProperty), "Android");
  // 30 minutes are 30 * 60 * 1000 = 1800000 ms.
  EXPECT_EQ(sdk().sessionTimeout(), std::chrono::milliseconds(1800000));
}

TEST_F(SimulatedAnalyticsSdkTest, EventsAreKeptAndPrintedToTheTranscript) {
  std::vector<std::string> transcript;
  Transcript::SetSink([&](std::string_view line) { transcript.emplace_back(line); });
  sdk().LogEvent("Coin_Skins");
  sdk().LogEvent("eventName2", {{"Name1", "Value1"}, {"score", int64_t{42}}, {"ratio", 0.25}});
  // An empty list still goes through the overload with parameters, so the braces are printed,
  // unlike for Coin_Skins above.
  sdk().LogEvent("empty", {});
  sdk().LogEvent("withHole", {AnalyticsParameter()});
  // The sink refers to the local vector and has to be removed before that vector goes.
  Transcript::SetSink(nullptr);

  EXPECT_THAT(transcript, ElementsAre("[event] Coin_Skins",
                                      "[event] eventName2 {Name1=Value1, score=42, ratio=0.25}",
                                      "[event] empty {}", "[event] withHole {=}"));
  auto events = sdk().Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_FALSE(events[0].withParameters);
  EXPECT_EQ(events[1].parameters[1].value(), AnalyticsParameter::Value(int64_t{42}));
  EXPECT_TRUE(events[3].parameters[0].empty());
}

TEST(DependencyStatusTest, NamesTheEightStatuses) {
  EXPECT_STREQ(DependencyStatusName(DependencyStatus::Available), "Available");
  EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableOther), "UnavailableOther");
  EXPECT_EQ(static_cast<int>(DependencyStatus::UnavailableOther), 7);
}

}  // namespace
}  // namespace minihub
