// EarlyCloseNotice: tells the player, in the info window, that a rewarded video closed before
// its end pays nothing ("The reward needs the whole video"), so that a closed video does not
// look like a lost reward.
//
//   {"name": "EarlyClose", "components": [{"type": "EarlyCloseNotice"}]}
//
// It listens to the ad SDK's rewarded reports. Some networks report the reward just after the
// close, so the notice waits graceSeconds of real time after a close and shows only when no
// reward has come for that video by then.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"

namespace minihub {

class EarlyCloseNotice : public Component {
 public:
  float graceSeconds = 0.5f;
  std::string title = "Video closed";
  std::string message = "The reward needs the whole video";

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  static void DescribeFields(FieldTable<EarlyCloseNotice>& t) {
    t.Field("graceSeconds", &EarlyCloseNotice::graceSeconds)
        .Field("title", &EarlyCloseNotice::title)
        .Field("message", &EarlyCloseNotice::message);
  }

 private:
  void Displayed(const std::string& adUnitId);
  void Rewarded(const std::string& adUnitId, const AdReward& reward);
  void Closed(const std::string& adUnitId);

  AdMediationSdk* sdk_ = nullptr;
  bool rewarded_ = false;
  double closedAt_ = -1;  // real time of an unpaid close, while the notice waits
};

}  // namespace minihub
