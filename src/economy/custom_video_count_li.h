// CustomVideoCountLI: a lock item that also shows and stores its own count of rewarded videos
// still to watch ("x5", "x4", ...). The base count ("_CountAds") alone decides when the item
// unlocks; the own count drives only its label and its key.
//
//   item.videosToUnlock = 3;   // stored under videosLeftPrefKey + "_ForItem" + itemIndex
//   item.ShowLockDialog();     // Simple: the next video lowers the own count too
//
// Each dialog opened before a video adds one more count-down for that video, as the facade
// keeps duplicate subscriptions; the facade clears them all after the video. When the item stops
// being the controller's current lock item (another item's dialog, a reward dialog confirmed),
// the controller takes these handlers off together with the base ones, so which counts a video
// moves is settled when the video is requested: both or neither, and never for a video
// confirmed for another item or for a reward.
#pragma once

#include <cstdint>
#include <string>

#include "economy/lock_item.h"

namespace minihub {

class CustomVideoCountLI : public LockItem {
 public:
  int32_t videosToUnlock = 5;
  int32_t videosLeft = -1;  // state
  Ref<Label> videosLeftLabel;
  std::string videosLeftPrefKey = "VideosLeft";

  void ShowLockDialog() override;
  // Subscribed to the facade's rewarded-video listeners by ShowLockDialog.
  void OnRewardedVideoShown();
  // Takes every subscription of OnRewardedVideoShown off the facade's listeners.
  void StopCountingNextVideo();
  void UpdateLabel();
  std::string CountKey() const;

  void OnEnabled() override;
  void OnDisabled() override;

  static void DescribeFields(FieldTable<CustomVideoCountLI>& t);
};

}  // namespace minihub
