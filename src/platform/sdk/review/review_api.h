// The store's in-app review API, as the app needs it: a client that requests a review flow
// (granting a review handle) and launches the flow with a handle. Both are asynchronous: an
// operation that a task awaits (`co_await operation`) and then reads its error code.
//
//   std::unique_ptr<ReviewClient> client = ReviewApi::Of(engine).CreateClient();
//   auto request = client->RequestReviewFlow();
//   co_await request;
//   if (request->error() == ReviewErrorCode::NoError) info = request->result();
//   auto launch = client->LaunchReviewFlow(info);
//   co_await launch;
//
// Whether the store really shows its rating dialog is its own decision (it keeps a quota); the
// app is told only whether the launch ended without error. Frame thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace minihub {

class Engine;

enum class ReviewErrorCode : int32_t {
  NoError = 0,
  ErrorRequestingFlow = 1,
  ErrorLaunchingFlow = 2,
};
// "NoError", "ErrorRequestingFlow", "ErrorLaunchingFlow".
const char* ReviewErrorCodeName(ReviewErrorCode code);

// The handle a request grants; one launch uses it.
class ReviewInfo {
 public:
  explicit ReviewInfo(int64_t id) : id_(id) {}
  int64_t id() const { return id_; }
  // Its text form, "#" and its number.
  std::string Text() const;

 private:
  int64_t id_;
};

// An operation in flight: done on a later frame, then with its error code.
class ReviewOperation {
 public:
  virtual ~ReviewOperation() = default;
  bool isDone() const { return done_; }
  ReviewErrorCode error() const { return error_; }

  // For the API that runs it.
  void Complete(ReviewErrorCode error) {
    error_ = error;
    done_ = true;
  }

 private:
  bool done_ = false;
  ReviewErrorCode error_ = ReviewErrorCode::NoError;
};

class ReviewRequestOperation : public ReviewOperation {
 public:
  // The granted handle once done without error; null otherwise.
  std::shared_ptr<const ReviewInfo> result() const { return result_; }
  void Complete(ReviewErrorCode error, std::shared_ptr<const ReviewInfo> result) {
    result_ = error == ReviewErrorCode::NoError ? std::move(result) : nullptr;
    ReviewOperation::Complete(error);
  }

 private:
  std::shared_ptr<const ReviewInfo> result_;
};

class ReviewClient {
 public:
  virtual ~ReviewClient() = default;
  virtual std::shared_ptr<ReviewRequestOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(
      std::shared_ptr<const ReviewInfo> info) = 0;
};

class ReviewApi {
 public:
  virtual ~ReviewApi() = default;
  virtual std::unique_ptr<ReviewClient> CreateClient() = 0;

  // The engine's API: the one provided to its services, else a new simulation provided there.
  static ReviewApi& Of(Engine& engine);
};

}  // namespace minihub
