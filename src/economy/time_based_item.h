// TimeBasedItem: a reward that becomes available again a fixed wall-clock time after it was last
// claimed: a chest in the menu or an offer in the shop. The wait runs in local wall-clock time
// and continues across restarts; the reward is paid through the economy controller's dialogs.
//
//   chest.rewardType = TypeOfReward::Free; chest.timeBetweenOperations = 3600;
//   chest.ShowUserDialog();   // the tapped control: deny sound while waiting, else the dialog
//   // Free pays at the tap; Video pays when the rewarded video does (the controller subscribes
//   // OnVideoShown for it); the bonus kinds only restart the wait when their video pays.
//
// Stored: "timebaseditem_" + itemIndex, the last claim time as the decimal text of its packed
// 64-bit form (economy/packed_date.h), written after each payout. Nothing is stored before the
// first payout, so an unclaimed reward starts its wait anew at every start of its scene. A
// stored text that is no date reads as the zero date (year 1): available on the next frame.
// At most one payout per frame counts (frames told apart by their count).
#pragma once

#include <cstdint>
#include <string>

#include "economy/economy_types.h"
#include "economy/packed_date.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_time.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace minihub {

class RewardedVideoController;

class TimeBasedItem : public Component {
 public:
  bool isInInappShop = false;
  int32_t itemIndex = 0;
  float timeBetweenOperations = 3600;  // seconds between two claims
  bool available = false;              // state
  TypeOfReward rewardType = TypeOfReward::Video;
  Ref<Image> timeIndicator;  // fills with the wait
  Ref<SceneObject> availableEffect;
  Ref<Label> timerLabel;  // the countdown, or availableVideoText
  std::string availableVideoText = "GET MONEY!";
  LocalDateTime currentDate = kZeroDate;  // state: local time of the latest frame
  LocalDateTime oldDate = kZeroDate;      // state: the last claim
  Ticks difference{0};                    // state: currentDate - oldDate
  Ref<RewardedVideoController> vc;        // state: taken at scene start
  float videoShown_lastTime = 0;          // state: unscaled time of the last payout
  OncePerFrame videoShownOnce;            // state: the same-frame rule counts frames
  int32_t customReward = 0;        // when not 0, the controller's video amount from the dialog on
  bool isShowWindowDialog = true;  // Video: ask first; false starts the video at the tap

  // The player taps the item.
  virtual void ShowUserDialog();
  // The reward is earned: a free reward confirmed, or a video watched for it. Pays, stores the
  // claim time and starts waiting again.
  virtual void OnVideoShown();
  // The wait is over (at scene start or on a frame); nothing here, for derived rewards.
  virtual void OnItemStartAvailable() {}
  virtual void UpdateEffect();
  virtual void UpdateLabel();

  void UpdateIndicator();
  void UpdateTimer();
  void UpdateLastTime();
  void CheckLastTimeOnStart(bool isUpdateEffect);

  std::string StoreKey() const;
  double DifferenceSeconds() const;

  void OnCreated() override { UpdateEffect(); }
  void OnEnabled() override { UpdateLabel(); }
  void OnSceneStart() override;
  void OnFrame() override { UpdateIndicator(); }

  static void DescribeFields(FieldTable<TimeBasedItem>& t);

 private:
  // The popup of an opened chest, with the chest's own picture.
  void CelebrateChest(int32_t coins);
};

}  // namespace minihub
