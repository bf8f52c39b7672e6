// TimeBasedItem: a free reward (a chest) whose timer runs in wall-clock time. The economy
// controller makes one current while its reward dialog is open and subscribes its OnVideoShown
// to the next rewarded video; a free reward runs OnVideoShown directly.
//
//   rvc.SetTimeBasedItem(&chest, false);   // the chest's OnVideoShown pays the next video
//   rvc.ShowRewardDialog(TypeOfReward::Video, false);
//
// The timer, the claim time and the payout belong to the reward itself; this class is the
// seam the controller calls through (virtually, so the most derived version runs).
#pragma once

#include "platform/engine/component.h"

namespace minihub {

class TimeBasedItem : public Component {
 public:
  // The reward is earned: a free reward confirmed, or a video watched for it.
  virtual void OnVideoShown() {}
};

}  // namespace minihub
