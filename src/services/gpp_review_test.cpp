/*
 * Checks the review component against a simulated store and Android device, from the first request
 * for a handle to the end of the rating dialog. The component is built with its scene and asks for
 * a handle while it is created, so the device has to be installed before the scene. Outcomes
 * queued on the store are consumed by its next operations, which makes the moment of queueing
 * decide whether a request or a launch fails. Frames drive the tasks, and the counts of requests
 * and launches show what the component really did.
 */
#include "services/gpp_review.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "platform/engine/scene.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/android/simulated_android_device.h"
#include "platform/sdk/review/simulated_review_api.h"
#include "platform/testing/engine_fixture.h"
#include "services/gpp_show_delayed_review.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

// Each test starts from Build, which leaves the component's first request pending; one frame
// completes it.
class ReviewTest : public EngineTest {
 protected:
  // Calling this again returns the store already installed in the current engine, with its queued
  // outcomes and counts, so a test can queue outcomes before Build.
  SimulatedReviewApi& api() { return SimulatedReviewApi::Install(engine()); }
  // The player answers the store's rating dialog, which ends the launch.
  void AnswerTheDialog() {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    SceneObject* notNow = engine().scenes().FindObject("ReviewSheet/NotNow");
    ASSERT_NE(notNow, nullptr) << "no rating dialog is up";
    Tap(*notNow);
    Frames(1);
  }

  // A scene "test" with the review component on a device of that API level (no device: no
  // bridge), and the deferred-review check. Loading "test" again builds it the same way.
  GPP_Review& Build(std::optional<int> sdkInt, bool makeRequestAfterReview = false,
                    bool survive = false) {
    // The component reads the API level while it is created, so a device installed after
    // BuildScene would come too late.
    if (sdkInt) SimulatedAndroidDevice::Install(engine(), {.sdkInt = *sdkInt});
    api();
    // The arguments are captured by copy because the builder runs again when a test loads "test"
    // after Build has returned.
    BuildScene([this, makeRequestAfterReview, survive](Scene& s) {
      built = &s.CreateObject("Review").AddComponent<GPP_Review>([=](GPP_Review& r) {
        r.debug = true;
        r.makeRequestAfterReview = makeRequestAfterReview;
        r.dntDestroyOnLoad = survive;
      });
      s.CreateObject("Delayed").AddComponent<GPP_ShowDelayedReview>();
    });
    return *built;
  }
  // Empties the whole log, errors included, so each call returns just the lines since the previous
  // one.
  std::vector<std::string> Infos() {
    std::vector<std::string> infos = log.Texts(LogLevel::Info);
    log.Clear();
    return infos;
  }

  GPP_Review* built = nullptr;
};

// Level 20 is one below the default minimum of 21, and 21 just meets it. Without a device there is
// no bridge to read from.
TEST_F(ReviewTest, OnlyADeviceAtTheMinimumApiLevelRequestsAHandle) {
  struct Case {
    std::optional<int> sdkInt;
    int currentAPI;
    bool requests;
  } cases[] = {{20, 20, false}, {21, 21, true}, {std::nullopt, -1, false}};
  for (const Case& c : cases) {
    Restart();
    log.Clear();
    GPP_Review& review = Build(c.sdkInt);
    Frames(2);
    EXPECT_EQ(GPP_Review::Instance.get(), &review);
    EXPECT_EQ(review.currentAPI, c.currentAPI);
    // Holds without a bridge too, so the start delay is set before the read that throws.
    EXPECT_EQ(review.currentRetryRequestDelay, 10);
    EXPECT_EQ(api().requests(), c.requests ? 1 : 0);
    EXPECT_EQ(review.CanMakeReview(), c.requests);
    review.TryReviewRequest();  // nothing without a client
    Frames(1);
    // One request from creation and one from the call above, where there is a client.
    EXPECT_EQ(api().requests(), c.requests ? 2 : 0);
    if (c.sdkInt) {
      EXPECT_TRUE(log.Contains("API Version: " + std::to_string(*c.sdkInt)));
    } else {
      // The failed read ends the registration, reported as an error.
      std::vector<std::string> errors = log.Texts(LogLevel::Error);
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_THAT(errors[0], ::testing::HasSubstr("no Android runtime bridge"));
      EXPECT_FALSE(log.Contains("API Version: -1"));
    }
  }
}

TEST_F(ReviewTest, AHandleServesOneLaunch) {
  GPP_Review& review = Build(30);
  // Both lines are logged during Build, before any frame runs.
  EXPECT_EQ(Infos(), std::vector<std::string>({"API Version: 30", "MakeReviewRequest"}));
  Frames(1);
  EXPECT_THAT(Infos(), ElementsAre("Review Request Complete! PlayReviewInfo#1"));
  ASSERT_TRUE(review.CanMakeReview());

  review.TryToLaunchReview();
  Frames(1);
  EXPECT_THAT(Infos(), ElementsAre("LaunchReview")) << "the launch waits for the player";
  // The handle stays until the launch ends, not merely until the dialog opens.
  EXPECT_TRUE(review.CanMakeReview());
  AnswerTheDialog();
  EXPECT_THAT(Infos(), ElementsAre("Launch Review No Errors!", "Review Launch Complete!"));
  EXPECT_EQ(api().dialogsShown(), 1);
  EXPECT_FALSE(review.CanMakeReview());
  review.TryToLaunchReview();
  Frames(100);
  EXPECT_EQ(api().launches(), 1);
  EXPECT_EQ(api().requests(), 1) << "no new handle without makeRequestAfterReview";
}

TEST_F(ReviewTest, AfterALaunchANewHandleIsRequestedWhenAsked) {
  GPP_Review& review = Build(30, /*makeRequestAfterReview=*/true);
  Frames(1);
  review.TryToLaunchReview();
  Frames(1);
  AnswerTheDialog();
  // The new request starts in the frame in which the launch ends; its handle arrives one frame
  // later.
  EXPECT_EQ(api().requests(), 2);
  Frames(1);
  EXPECT_TRUE(review.CanMakeReview());
  EXPECT_EQ(review.rInfo->Text(), "#2");
}

TEST_F(ReviewTest, AFailedLaunchLosesTheHandleAndIsNotRetried) {
  GPP_Review& review = Build(30, /*makeRequestAfterReview=*/true);
  Frames(1);
  // Queued after the first request has completed, so the error falls on the launch.
  api().QueueOutcome(ReviewErrorCode::ErrorLaunchingFlow);
  log.Clear();
  review.TryToLaunchReview();
  Frames(1);
  EXPECT_THAT(Infos(), ElementsAre("LaunchReview", "Review Launch Erorr: ErrorLaunchingFlow"));
  // 12000 frames of 0.25 s are 3000 s, far beyond the longest retry delay. No new request may
  // follow, although makeRequestAfterReview is on.
  Frames(60 * 200, 0.25);
  EXPECT_FALSE(review.CanMakeReview());
  EXPECT_EQ(api().launches(), 1);
  EXPECT_EQ(api().requests(), 1);
}

// Each failure with code 1 grows the delay before waiting it: 30, 50, ..., 130, then 130.
TEST_F(ReviewTest, ARequestFailingToRequestIsRetriedWithAGrowingDelay) {
  // The first request and the seven retries use up eight failures; the ninth is spare.
  for (int i = 0; i < 9; ++i) api().QueueOutcome(ReviewErrorCode::ErrorRequestingFlow);
  GPP_Review& review = Build(30);
  const double dt = 0.25;
  Frames(1, dt);
  EXPECT_TRUE(log.Contains("Review Request Erorr: ErrorRequestingFlow"));
  // Start delay 10 plus step 20 gives 30. The limit of 120 stops further growth but does not cap
  // the value: 110 still grows to 130, which then stays.
  for (float expected : {30.f, 50.f, 70.f, 90.f, 110.f, 130.f, 130.f}) {
    EXPECT_EQ(review.currentRetryRequestDelay, expected);
    int requests = api().requests();
    // Stops two frames short of the delay, at 29.5 s of 30, to show that the retry is not early;
    // the remaining 0.5 s must bring it.
    Seconds(expected - 2 * dt, dt);
    EXPECT_EQ(api().requests(), requests) << "retried before " << expected << " s";
    Seconds(2 * dt, dt);
    EXPECT_EQ(api().requests(), requests + 1) << "not retried after " << expected << " s";
    Frames(1, dt);  // the retried request fails in the next frame
  }
  EXPECT_FALSE(review.CanMakeReview());
}

TEST_F(ReviewTest, OtherRequestErrorsAndSwitchedOffRetriesEndTheRequest) {
  // The first pass has retries on but an error that is not retried; the second has the retried
  // error with retries off.
  for (bool retries : {true, false}) {
    Restart();
    api().QueueOutcome(retries ? ReviewErrorCode::ErrorLaunchingFlow
                               : ReviewErrorCode::ErrorRequestingFlow);
    GPP_Review& review = Build(30);
    // Still in time after Build, since the failure is handled in a later frame.
    review.useRetryRequest = retries;
    Frames(60 * 200, 0.25);
    EXPECT_EQ(api().requests(), 1) << retries;
    EXPECT_EQ(review.currentRetryRequestDelay, 10) << retries;
    EXPECT_FALSE(review.CanMakeReview());
  }
}

// Two surviving components in one scene: the first to be created becomes Instance, and the second
// destroys its own object.
TEST_F(ReviewTest, ASecondSurvivingReviewRemovesItselfBeforeReadingTheApiLevel) {
  SimulatedAndroidDevice::Install(engine(), {.sdkInt = 30});
  GPP_Review* first = nullptr;
  GPP_Review* second = nullptr;
  BuildScene([&](Scene& s) {
    for (GPP_Review** made : {&first, &second})
      *made = &s.CreateObject("Review").AddComponent<GPP_Review>([](GPP_Review& r) {
        r.dntDestroyOnLoad = true;
        r.debug = true;
      });
  });
  EXPECT_EQ(GPP_Review::Instance.get(), first);
  EXPECT_EQ(second->currentAPI, -1);
  EXPECT_TRUE(second->object().IsDestroyed());
  // A single pair of lines shows that the second neither read the level nor made a request.
  EXPECT_EQ(log.Texts(LogLevel::Info),
            std::vector<std::string>({"API Version: 30", "MakeReviewRequest"}));
}

// The flag is cleared even when no handle is ready, so a missed review is not tried again at later
// scene starts.
TEST_F(ReviewTest, ADeferredReviewWaitsForTheNextSceneStartAndIsThenCleared) {
  struct Case {
    bool ready;
    int launches;
  } cases[] = {{false, 0}, {true, 1}};
  for (const Case& c : cases) {
    Restart();
    // For the case that is not ready, the request fails with the error that is not retried, which
    // leaves the component without a handle.
    api().QueueOutcome(c.ready ? ReviewErrorCode::NoError : ReviewErrorCode::ErrorLaunchingFlow);
    // The component must survive the scene change, because its handle is what the deferred launch
    // uses.
    Build(30, false, /*survive=*/true);
    Frames(2);
    GPP_ShowDelayedReview::SetDelayedReview();
    EXPECT_EQ(store.GetInt("GPP_DelayedReview"), 1);
    engine().scenes().LoadScene("test");
    Frames(2);
    EXPECT_EQ(api().launches(), c.launches) << c.ready;
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store.GetInt("GPP_DelayedReview", -1), 0) << c.ready;
  }
}

}  // namespace
}  // namespace minihub
