// Runner commands that decide the simulated review API's outcomes and show the review prompt.
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/sdk/review/simulated_review_api.h"
#include "platform/session/session_commands.h"
#include "services/gpp_review.h"

namespace minihub {

namespace {

// Looks for the simulated API first and installs one only when the engine has no review API at
// all. An API of another kind ends the command with a SessionError, because outcomes can be queued
// only on the simulated one.
SimulatedReviewApi& Api(Engine& engine) {
  if (auto* api = engine.services().Get<SimulatedReviewApi>()) return *api;
  if (engine.services().Get<ReviewApi>() != nullptr)
    throw SessionError("the review API of this run is not simulated");
  return SimulatedReviewApi::Install(engine);
}

// These words are both output and input: the command compares its argument with them, so changing
// one here changes what a user has to type.
const char* OutcomeWord(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "ok";
    case ReviewErrorCode::ErrorRequestingFlow:
      return "request-error";
    case ReviewErrorCode::ErrorLaunchingFlow:
      return "launch-error";
  }
  return "ok";
}

// The first match wins, so a running task hides the handle: with rInfo set and a launch under way
// the text is "launching", not "ready".
std::string PromptState(const GPP_Review& review) {
  if (!review._reviewManager) return "no client";
  if (review.launching()) return "launching";
  if (review.requesting()) return "requesting";
  if (review.waitingToRetry())
    return "waiting " + FloatText(review.currentRetryRequestDelay) + " s to retry";
  return review.rInfo ? "ready" : "idle";
}

// The Api call can throw after the component's part is built. The caller prints only the returned
// text, so no half status line appears.
std::string Status(Engine& engine) {
  std::string text = "review: ";
  if (GPP_Review* review = GPP_Review::Instance.get()) {
    text += "api " + IntText(review->currentAPI) + " (minimum " + IntText(review->minimumAPI) +
            "), " + PromptState(*review) + ", can review " + BoolText(review->CanMakeReview());
  } else {
    text += "no review component";
  }
  SimulatedReviewApi& api = Api(engine);
  // NextOutcome is read for display, while the "next" command is what adds outcomes to the queue.
  text += "; store: " + IntText(api.requests()) + " requests, " + IntText(api.launches()) +
          " launches, " + IntText(api.dialogsShown()) + " dialogs shown, next " +
          OutcomeWord(api.NextOutcome());
  return text;
}

}  // namespace

MINIHUB_SESSION_COMMAND(review, "review next ok|request-error|launch-error | review status",
                        "decides how the review API's next request or launch ends, or shows "
                        "the review prompt's state") {
  if (args.size() == 1 && args[0] == "status") {
    Transcript::Print(Status(engine));
    return;
  }
  if (args.size() == 2 && args[0] == "next") {
    for (ReviewErrorCode code : {ReviewErrorCode::NoError, ReviewErrorCode::ErrorRequestingFlow,
                                 ReviewErrorCode::ErrorLaunchingFlow}) {
      // For "request-error" the first code, "ok", is skipped and the second is queued. A word that
      // matches none of the three falls out of the loop to the error below.
      if (args[1] != OutcomeWord(code)) continue;
      Api(engine).QueueOutcome(code);
      Transcript::Print(std::string("next review operation: ") + OutcomeWord(code) + " (" +
                        ReviewErrorCodeName(code) + ")");
      return;
    }
    throw SessionError("unknown outcome \"" + args[1] +
                       "\" (one of: ok, request-error, launch-error)");
  }
  throw SessionError("expected next ok|request-error|launch-error or status");
}

}  // namespace minihub
