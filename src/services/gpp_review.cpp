/*
 * Keeps a review ticket ready and spends it when a launch is asked for. On creation it reads the
 * Android API level, makes the client and requests a ticket into rInfo; a launch needs that ticket
 * and clears it afterwards. Requests, delayed retries and launches are separate tasks that start
 * one another.
 */
#include "services/gpp_review.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/singleton.h"
#include "platform/engine/text.h"
#include "platform/sdk/android/android_bridge.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(GPP_Review);
MINIHUB_CLICKABLE(GPP_Review, TryToLaunchReview);
MINIHUB_CLICKABLE(GPP_Review, TryReviewRequest);

MINIHUB_PROCESS_STATICS(GPP_Review) {
  GPP_Review::Instance = {};
}

void GPP_Review::OnCreated() {
  if (!PublishInstance(*this, Instance, dntDestroyOnLoad)) return;
  currentRetryRequestDelay = startRetryDelay;
  // Without the bridge this throws: registration ends here, with no client.
  currentAPI = getSDKInt();
  DebugLog("API Version: " + IntText(currentAPI));
  // Below the minimum no client is made, so the null _reviewManager turns both click handlers into
  // no-ops.
  if (currentAPI < minimumAPI) return;
  _reviewManager = ReviewApi::Of(engine()).CreateClient();
  StartTask(RequestTask(), kRequestTask);
}

int32_t GPP_Review::getSDKInt() {
  AndroidClass version = AndroidBridge::Of(engine()).OpenClass("android.os.Build$VERSION");
  return version.GetStaticInt("SDK_INT");
}

bool GPP_Review::CanMakeReview() const {
  return _reviewManager != nullptr && rInfo != nullptr && currentAPI >= minimumAPI;
}

void GPP_Review::TryToLaunchReview() {
  if (CanMakeReview()) StartTask(LaunchTask(), kLaunchTask);
}

void GPP_Review::TryReviewRequest() {
  if (_reviewManager) StartTask(RequestTask(), kRequestTask);
}

Task GPP_Review::RequestTask() {
  DebugLog("MakeReviewRequest");
  std::shared_ptr<ReviewRequestOperation> request = _reviewManager->RequestReviewFlow();
  co_await request;
  if (request->error() == ReviewErrorCode::NoError) {
    rInfo = request->result();
    DebugLog("Review Request Complete! PlayReviewInfo" + (rInfo ? rInfo->Text() : ""));
    co_return;
  }
  DebugLog(std::string("Review Request Erorr: ") + ReviewErrorCodeName(request->error()));
  // Just this error is retried. With start 5, step 5 and maximum 12, the waits are 10, 15, 15 and
  // so on: the first is already one step up, and a successful request does not reset the delay.
  if (useRetryRequest && request->error() == ReviewErrorCode::ErrorRequestingFlow) {
    // The delay grows before the wait, so it can end one step above the maximum.
    if (currentRetryRequestDelay < maxRetryDelay) currentRetryRequestDelay += retryDelayStep;
    StartTask(RetryRequestTask(), kRetryTask);
  }
}

Task GPP_Review::RetryRequestTask() {
  co_await WaitSeconds{currentRetryRequestDelay};
  StartTask(RequestTask(), kRequestTask);
}

Task GPP_Review::LaunchTask() {
  DebugLog("LaunchReview");
  std::shared_ptr<ReviewOperation> launch = _reviewManager->LaunchReviewFlow(rInfo);
  co_await launch;
  // Cleared whether the launch worked or not, so another launch needs a new request first. After a
  // failure none is started here; TryReviewRequest can do it.
  rInfo = nullptr;
  if (launch->error() == ReviewErrorCode::NoError) {
    DebugLog("Launch Review No Errors!");
    if (makeRequestAfterReview) StartTask(RequestTask(), kRequestTask);
    DebugLog("Review Launch Complete!");
  } else {
    DebugLog(std::string("Review Launch Erorr: ") + ReviewErrorCodeName(launch->error()));
  }
}

void GPP_Review::DebugLog(const std::string& text) const {
  if (debug) Log::Info(text);
}

}  // namespace minihub
