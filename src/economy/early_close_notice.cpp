/*
 * Decides from the ad SDK's reports whether a closed video went unpaid. Closed starts a wait
 * unless the reward came first, Rewarded cancels it, and OnFrame shows the message once the wait
 * runs out. The state covers one video at a time, and Displayed resets it for the next.
 */
#include "economy/early_close_notice.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/delegate.h"
#include "platform/engine/engine.h"
#include "widgets/info_window.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(EarlyCloseNotice);

namespace {

using Unit = Delegate<void(std::string)>;
using Reward = Delegate<void(std::string, AdReward)>;

}  // namespace

void EarlyCloseNotice::OnEnabled() {
  sdk_ = engine().services().Get<AdMediationSdk>();
  if (sdk_ == nullptr) return;
  sdk_->OnRewardedDisplayed.Subscribe(Unit::Of<&EarlyCloseNotice::Displayed>(*this));
  sdk_->OnRewardEarned.Subscribe(Reward::Of<&EarlyCloseNotice::Rewarded>(*this));
  sdk_->OnRewardedClosed.Subscribe(Unit::Of<&EarlyCloseNotice::Closed>(*this));
}

void EarlyCloseNotice::OnDisabled() {
  if (sdk_ == nullptr) return;
  sdk_->OnRewardedDisplayed.Unsubscribe(Unit::Of<&EarlyCloseNotice::Displayed>(*this));
  sdk_->OnRewardEarned.Unsubscribe(Reward::Of<&EarlyCloseNotice::Rewarded>(*this));
  sdk_->OnRewardedClosed.Unsubscribe(Unit::Of<&EarlyCloseNotice::Closed>(*this));
  sdk_ = nullptr;
  closedAt_ = -1;
}

void EarlyCloseNotice::Displayed(const std::string& /*adUnitId*/) {
  rewarded_ = false;
  closedAt_ = -1;
}

void EarlyCloseNotice::Rewarded(const std::string& /*adUnitId*/, const AdReward& /*reward*/) {
  rewarded_ = true;
  // With a grace of 0.5 s, a close at 10.0 and a reward at 10.3 show nothing; without the reward
  // the notice comes at 10.5.
  closedAt_ = -1;
}

void EarlyCloseNotice::Closed(const std::string& /*adUnitId*/) {
  if (!rewarded_) closedAt_ = engine().time().exactUnscaledTime;
}

void EarlyCloseNotice::OnFrame() {
  if (closedAt_ < 0 || engine().time().exactUnscaledTime - closedAt_ < graceSeconds) return;
  // Cleared first, so one close gives at most one notice; with no info window it is dropped.
  closedAt_ = -1;
  if (InfoWindow* window = InfoWindow::Instance.get()) window->ShowMessage(message, title);
}

}  // namespace minihub
