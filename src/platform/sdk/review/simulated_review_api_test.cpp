/*
 * Queues outcomes on the simulated API, starts requests and launches through its client, and steps
 * a frame before reading the results, because no operation finishes inside the call that started
 * it.
 */
#include "platform/sdk/review/simulated_review_api.h"

#include <gtest/gtest.h>

#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ReviewApiTest = EngineTest;

TEST_F(ReviewApiTest, OperationsTakeTheQueuedOutcomesInOrderAndCompleteNextFrame) {
  SimulatedReviewApi& api = SimulatedReviewApi::Install(engine());
  EXPECT_EQ(&ReviewApi::Of(engine()), &api);
  std::unique_ptr<ReviewClient> client = api.CreateClient();
  api.QueueOutcome(ReviewErrorCode::ErrorRequestingFlow);
  api.QueueOutcome(ReviewErrorCode::ErrorLaunchingFlow);

  auto failed = client->RequestReviewFlow();
  auto granted = client->RequestReviewFlow();
  EXPECT_FALSE(failed->isDone()) << "never inside the call";
  Frames(1);
  ASSERT_TRUE(failed->isDone() && granted->isDone());
  EXPECT_EQ(failed->error(), ReviewErrorCode::ErrorRequestingFlow);
  EXPECT_EQ(failed->result(), nullptr);
  EXPECT_EQ(granted->error(), ReviewErrorCode::ErrorLaunchingFlow)
      << "a request can fail with any code";
  EXPECT_EQ(granted->result(), nullptr);

  // The first two requests used up both queued outcomes, so this one is granted. Its handle is
  // "#1", so a failed request takes no number.
  auto next = client->RequestReviewFlow();
  Frames(1);
  ASSERT_NE(next->result(), nullptr);
  EXPECT_EQ(next->result()->Text(), "#1");

  auto shown = client->LaunchReviewFlow(next->result());
  // The queue is empty here too, so the null handle alone causes the error. It counts as a launch
  // but not as a shown dialog.
  auto withoutHandle = client->LaunchReviewFlow(nullptr);
  Frames(1);
  EXPECT_EQ(shown->error(), ReviewErrorCode::NoError);
  EXPECT_EQ(withoutHandle->error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_EQ(api.requests(), 3);
  EXPECT_EQ(api.launches(), 2);
  EXPECT_EQ(api.dialogsShown(), 1);
}

}  // namespace
}  // namespace minihub
