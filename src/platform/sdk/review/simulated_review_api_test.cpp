/*
 * Drives the simulated review API through its client frame by frame and checks what the app sees
 * against what the simulation recorded. One test covers the outcome queue and the completion
 * frames. The other runs a table of tap sequences against the rating sheet, each from a restarted
 * engine, so counts and answers start afresh. Frames must be stepped between an action and its
 * check, because completions are posted and don't happen inside the call.
 */
#include "platform/sdk/review/simulated_review_api.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/engine_fixture.h"
#include "platform/web/back_button.h"

namespace minihub {
namespace {

using ReviewApiTest = EngineTest;

TEST_F(ReviewApiTest, OperationsTakeTheQueuedOutcomesInOrderAndCompleteNextFrame) {
  SimulatedReviewApi& api = SimulatedReviewApi::Install(engine());
  // Install registers the simulation as the engine's ReviewApi too, so the lookup that the app
  // uses must give this very object.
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

  auto next = client->RequestReviewFlow();
  Frames(1);
  ASSERT_NE(next->result(), nullptr);
  // The two failed requests used no handle number, so the first granted handle is number 1.
  EXPECT_EQ(next->result()->Text(), "#1");

  auto shown = client->LaunchReviewFlow(next->result());
  // Refused for its missing handle, but still counted, which is why launches() is 2 below while
  // dialogsShown() is 1.
  auto withoutHandle = client->LaunchReviewFlow(nullptr);
  Frames(1);
  EXPECT_EQ(withoutHandle->error(), ReviewErrorCode::ErrorLaunchingFlow);
  EXPECT_FALSE(shown->isDone()) << "the dialog is up";
  Tap(*engine().scenes().FindObject("ReviewSheet/NotNow"));
  Frames(1);
  EXPECT_TRUE(shown->isDone());
  EXPECT_EQ(shown->error(), ReviewErrorCode::NoError);
  EXPECT_EQ(api.requests(), 3);
  EXPECT_EQ(api.launches(), 2);
  EXPECT_EQ(api.dialogsShown(), 1);
}

// The rating dialog: the launch ends when the player answers it, each answer without error (the
// app never learns the stars); "Submit" waits for a star, and a dialog whose scene goes ends too.
TEST_F(ReviewApiTest, TheLaunchEndsWhenThePlayerAnswersTheDialog) {
  struct Case {
    std::vector<std::string> taps;  // under ReviewSheet/; "" = load another scene, "<" = back
    std::string answer;
  } cases[] = {
      {{"Stars/Star4", "Submit"}, "rated 4 stars"},
      {{"Stars/Star2", "Stars/Star1", "Submit"}, "rated 1 star"},
      {{"Stars/Star5", "NotNow"}, "not now"},
      {{"Stars/Star3", "<"}, "not now"},
      {{""}, "the rating dialog went with its scene"},
  };
  // The second case checks that the last star tapped wins, even if it is lower, and that one star
  // is written in the singular. The third and fourth check that a chosen star is dropped when the
  // sheet ends without Submit.
  for (const Case& c : cases) {
    Restart();
    SimulatedReviewApi& api = SimulatedReviewApi::Install(engine());
    engine().scenes().Register("other", [](Scene&) {});
    std::unique_ptr<ReviewClient> client = api.CreateClient();
    auto request = client->RequestReviewFlow();
    Frames(1);
    auto launch = client->LaunchReviewFlow(request->result());
    Frames(1);
    ASSERT_NE(engine().scenes().FindObject("ReviewSheet"), nullptr) << c.answer;

    // A tap on Submit with no star chosen must leave the sheet up and the launch open; the case's
    // own taps then work on the same sheet.
    Tap(*engine().scenes().FindObject("ReviewSheet/Submit"));
    Frames(2);
    EXPECT_FALSE(launch->isDone()) << "no star chosen yet: " << c.answer;
    for (const std::string& tap : c.taps) {
      if (tap.empty())
        engine().scenes().LoadScene("other");
      else if (tap == "<")
        BackButton::Of(engine()).Press();
      else
        Tap(*engine().scenes().FindObject("ReviewSheet/" + tap));
      // One frame per step lets each tap, key or scene load take effect before the next one looks
      // up its object.
      Frames(1);
    }
    Frames(1);
    ASSERT_TRUE(launch->isDone()) << c.answer;
    EXPECT_EQ(launch->error(), ReviewErrorCode::NoError) << c.answer;
    // Exactly one answer is expected although the sheet is also destroyed after a tap, which would
    // add a second one if Finish didn't guard against it.
    ASSERT_EQ(api.answers().size(), 1u) << c.answer;
    EXPECT_EQ(SimulatedReviewApi::AnswerText(api.answers()[0]), c.answer);
    EXPECT_EQ(engine().scenes().FindObject("ReviewSheet"), nullptr) << c.answer;
  }
}

}  // namespace
}  // namespace minihub
