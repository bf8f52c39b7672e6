// GPP_Review: the store's in-app review prompt. It requests a review handle as soon as it is
// created (retrying a failed request with a growing delay), so that the rating dialog can be
// launched at once when another component decides the moment has come:
//
//   if (GPP_Review::Instance && GPP_Review::Instance->CanMakeReview())
//     GPP_Review::Instance->TryToLaunchReview();
//
// Reviews are offered only where the phone's API level (read through the Android bridge) is at
// least minimumAPI. Without the bridge the read throws out of OnCreated, leaving the component
// registered with currentAPI -1 and no client: inert. One handle serves one launch; with
// makeRequestAfterReview off the app shows the review at most once per registration. Whether
// the store really shows its dialog is its own decision.
#pragma once

#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/task.h"
#include "platform/sdk/review/review_api.h"

namespace minihub {

class GPP_Review : public Component {
 public:
  static inline Ref<GPP_Review> Instance;

  bool dntDestroyOnLoad = false;
  bool debug = false;
  std::shared_ptr<const ReviewInfo> rInfo;
  std::unique_ptr<ReviewClient> _reviewManager;
  bool makeRequestAfterReview = false;
  int32_t minimumAPI = 21;
  int32_t currentAPI = -1;
  bool useRetryRequest = true;
  float retryDelayStep = 20;
  float startRetryDelay = 10;
  float maxRetryDelay = 120;
  float currentRetryRequestDelay = 0;

  bool CanMakeReview() const;
  void TryToLaunchReview();
  void TryReviewRequest();
  int32_t getSDKInt();

  // What the component is doing, for the runner's status line.
  bool requesting() const { return IsTaskRunning(kRequestTask); }
  bool waitingToRetry() const { return IsTaskRunning(kRetryTask); }
  bool launching() const { return IsTaskRunning(kLaunchTask); }

  void OnCreated() override;

  static void DescribeFields(FieldTable<GPP_Review>& t) {
    t.Field("dntDestroyOnLoad", &GPP_Review::dntDestroyOnLoad)
        .Field("debug", &GPP_Review::debug)
        .Field("makeRequestAfterReview", &GPP_Review::makeRequestAfterReview)
        .Field("minimumAPI", &GPP_Review::minimumAPI)
        .Field("currentAPI", &GPP_Review::currentAPI)
        .Field("useRetryRequest", &GPP_Review::useRetryRequest)
        .Field("retryDelayStep", &GPP_Review::retryDelayStep)
        .Field("startRetryDelay", &GPP_Review::startRetryDelay)
        .Field("maxRetryDelay", &GPP_Review::maxRetryDelay)
        .Field("currentRetryRequestDelay", &GPP_Review::currentRetryRequestDelay);
  }

 private:
  static constexpr const char* kRequestTask = "Request";
  static constexpr const char* kRetryTask = "RetryRequest";
  static constexpr const char* kLaunchTask = "LaunchReview";

  Task RequestTask();
  Task RetryRequestTask();
  Task LaunchTask();
  void DebugLog(const std::string& text) const;
};

}  // namespace minihub
