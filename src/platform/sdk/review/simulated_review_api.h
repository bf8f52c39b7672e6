// SimulatedReviewApi: the store's review API of the headless build, the runner and tests.
//
//   auto& reviews = SimulatedReviewApi::Install(engine);
//   reviews.QueueOutcome(ReviewErrorCode::ErrorRequestingFlow);   // the next operation fails
//   engine.StepFrames(1);                                          // ...in the next frame
//
// Each request or launch takes the next queued outcome (no error when none is queued) and
// completes at step 0 of the next frame, never inside the call, except a launch without error:
// it shows the rating dialog (ReviewSheet, over the current scene) then, and completes without
// error once the player answers it (stars or "Not now", kept in answers(); the app is never
// told which) or its scene goes. A launch without a handle fails with ErrorLaunchingFlow.
// Every completion is printed to the runner's transcript as "[review] ...".
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/review/review_api.h"
#include "platform/sdk/review/review_sheet.h"

namespace minihub {

class SimulatedReviewApi : public ReviewApi,
                           public std::enable_shared_from_this<SimulatedReviewApi> {
 public:
  explicit SimulatedReviewApi(Engine& engine) : engine_(engine) {}

  // The engine's simulation, provided (as the engine's ReviewApi too) on first use.
  static SimulatedReviewApi& Install(Engine& engine);

  // Knobs.
  void QueueOutcome(ReviewErrorCode outcome) { outcomes_.push_back(outcome); }
  ReviewErrorCode NextOutcome() const {
    return outcomes_.empty() ? ReviewErrorCode::NoError : outcomes_.front();
  }

  // What it was asked.
  int clientsCreated() const { return clientsCreated_; }
  int requests() const { return requests_; }
  int launches() const { return launches_; }
  int dialogsShown() const { return dialogsShown_; }
  // What the player answered each dialog shown, in order.
  const std::vector<ReviewSheet::Answer>& answers() const { return answers_; }
  // "rated 4 stars", "not now", ...
  static std::string AnswerText(const ReviewSheet::Answer& answer);

  std::unique_ptr<ReviewClient> CreateClient() override;

 private:
  class Client;
  ReviewErrorCode TakeOutcome();
  std::shared_ptr<ReviewRequestOperation> Request();
  std::shared_ptr<ReviewOperation> Launch(std::shared_ptr<const ReviewInfo> info);

  Engine& engine_;
  std::deque<ReviewErrorCode> outcomes_;
  int64_t nextInfo_ = 1;
  int clientsCreated_ = 0;
  int requests_ = 0;
  int launches_ = 0;
  int dialogsShown_ = 0;
  std::vector<ReviewSheet::Answer> answers_;
};

}  // namespace minihub
