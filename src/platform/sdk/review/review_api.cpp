/*
 * Carries a review request or launch from the app's client to the simulated store and back. A
 * client forwards each call to the simulation, which counts it, fixes its outcome during the call
 * and posts the completion to the engine. A request completes in that posted step, while a launch
 * that succeeds opens a ReviewSheet there and completes from the sheet's callback. Operations are
 * shared between the caller and the posted work, so either side may let go first.
 */
#include "platform/sdk/review/review_api.h"

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/sdk/review/review_sheet.h"
#include "platform/sdk/review/simulated_review_api.h"
#include "platform/session/session_commands.h"

namespace minihub {

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError:
      return "NoError";
    case ReviewErrorCode::ErrorRequestingFlow:
      return "ErrorRequestingFlow";
    case ReviewErrorCode::ErrorLaunchingFlow:
      return "ErrorLaunchingFlow";
  }
  // A value outside the enum, such as an integer 7 cast to it, passes every case and gets this
  // text.
  return "ErrorLaunchingFlow";
}

std::string SimulatedReviewApi::AnswerText(const ReviewSheet::Answer& answer) {
  switch (answer.kind) {
    case ReviewSheet::Answer::Kind::Rated:
      return "rated " + IntText(answer.stars) + (answer.stars == 1 ? " star" : " stars");
    case ReviewSheet::Answer::Kind::NotNow:
      return "not now";
    case ReviewSheet::Answer::Kind::Gone:
      return "the rating dialog went with its scene";
  }
  return "";
}

std::string ReviewInfo::Text() const {
  return "#" + IntText(id_);
}

ReviewApi& ReviewApi::Of(Engine& engine) {
  if (ReviewApi* api = engine.services().Get<ReviewApi>()) return *api;
  return SimulatedReviewApi::Install(engine);
}

// Holds the simulation weakly, so a client may outlive it. A call made after that returns an
// operation that is already complete with an error, without waiting for a frame.
class SimulatedReviewApi::Client : public ReviewClient {
 public:
  explicit Client(std::weak_ptr<SimulatedReviewApi> api) : api_(std::move(api)) {}

  std::shared_ptr<ReviewRequestOperation> RequestReviewFlow() override {
    if (auto api = api_.lock()) return api->Request();
    auto gone = std::make_shared<ReviewRequestOperation>();
    gone->Complete(ReviewErrorCode::ErrorRequestingFlow, nullptr);
    return gone;
  }
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(
      std::shared_ptr<const ReviewInfo> info) override {
    if (auto api = api_.lock()) return api->Launch(std::move(info));
    auto gone = std::make_shared<ReviewOperation>();
    gone->Complete(ReviewErrorCode::ErrorLaunchingFlow);
    return gone;
  }

 private:
  std::weak_ptr<SimulatedReviewApi> api_;
};

SimulatedReviewApi& SimulatedReviewApi::Install(Engine& engine) {
  if (auto* existing = engine.services().Get<SimulatedReviewApi>()) return *existing;
  auto api = std::make_shared<SimulatedReviewApi>(engine);
  engine.services().Provide<SimulatedReviewApi>(api);
  engine.services().Provide<ReviewApi>(api);
  return *api;
}

std::unique_ptr<ReviewClient> SimulatedReviewApi::CreateClient() {
  clientsCreated_++;
  // weak_from_this needs an object owned by a shared_ptr, which Install sees to; on an object made
  // otherwise the client would find no API.
  return std::make_unique<Client>(weak_from_this());
}

ReviewErrorCode SimulatedReviewApi::TakeOutcome() {
  if (outcomes_.empty()) return ReviewErrorCode::NoError;
  ReviewErrorCode outcome = outcomes_.front();
  outcomes_.pop_front();
  return outcome;
}

std::shared_ptr<ReviewRequestOperation> SimulatedReviewApi::Request() {
  requests_++;
  auto operation = std::make_shared<ReviewRequestOperation>();
  // Taken during the call and not in the posted step, so outcomes follow the order of calls, with
  // requests and launches drawing from one queue.
  ReviewErrorCode outcome = TakeOutcome();
  // A handle number is used up only when the request is granted: after two failed requests the
  // first granted handle is still #1.
  auto info =
      outcome == ReviewErrorCode::NoError ? std::make_shared<ReviewInfo>(nextInfo_++) : nullptr;
  engine_.Post([operation, outcome, info] {
    operation->Complete(outcome, info);
    Transcript::Print(outcome == ReviewErrorCode::NoError
                          ? "[review] request granted handle " + info->Text()
                          : std::string("[review] request failed: ") +
                                ReviewErrorCodeName(outcome));
  });
  return operation;
}

std::shared_ptr<ReviewOperation> SimulatedReviewApi::Launch(
    std::shared_ptr<const ReviewInfo> info) {
  launches_++;
  auto operation = std::make_shared<ReviewOperation>();
  // A launch without a handle fails by itself and leaves the queue alone, so the next queued
  // outcome stays for the next operation.
  ReviewErrorCode outcome = info ? TakeOutcome() : ReviewErrorCode::ErrorLaunchingFlow;
  // The posted step and the sheet's callback can both run after the simulation is gone, so they
  // hold it weakly and lock it when they run.
  std::weak_ptr<SimulatedReviewApi> self = weak_from_this();
  engine_.Post([operation, outcome, info, self] {
    auto api = self.lock();
    if (outcome != ReviewErrorCode::NoError || api == nullptr) {
      operation->Complete(outcome);
      Transcript::Print(std::string("[review] launch failed: ") + ReviewErrorCodeName(outcome));
      return;
    }
    api->dialogsShown_++;
    Transcript::Print("[review] launch with handle " + info->Text() +
                      ": the rating dialog is shown");
    // The flow ends when the player answers the sheet; what they answered stays with the store.
    ReviewSheet::Open(api->engine_, api->engine_.app().productName,
                      [operation, self](ReviewSheet::Answer answer) {
                        // The answer is stored before the operation completes, so whoever sees the
                        // launch done finds the answer already in answers().
                        if (auto api = self.lock()) api->answers_.push_back(answer);
                        Transcript::Print("[review] " + AnswerText(answer));
                        operation->Complete(ReviewErrorCode::NoError);
                      });
  });
  return operation;
}

}  // namespace minihub
