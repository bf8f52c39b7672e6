/*
 * Keeps a per-item count of videos beside the base class's count, from loading through counting
 * down to display. OnEnabled loads it, ShowLockDialog subscribes OnRewardedVideoShown for a Simple
 * item, and that handler lowers, stores and shows the count when a video is reported.
 */
#include "economy/custom_video_count_li.h"

#include <limits>

#include "ads/ads_manager.h"
#include "economy/rewarded_video_controller.h"
#include "economy/ui_toggles.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/prefs/store_transaction.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(CustomVideoCountLI);
MINIHUB_CLICKABLE(CustomVideoCountLI, UpdateLabel);

void CustomVideoCountLI::DescribeFields(FieldTable<CustomVideoCountLI>& t) {
  t.Inherit<LockItem>()
      .Field("videosToUnlock", &CustomVideoCountLI::videosToUnlock)
      .Field("videosLeftLabel", &CustomVideoCountLI::videosLeftLabel)
      .Field("videosLeftPrefKey", &CustomVideoCountLI::videosLeftPrefKey);
}

// With the default prefix and item number 2 the key is "VideosLeft_ForItem2"; changing the prefix
// or the number leaves the stored count behind.
std::string CustomVideoCountLI::CountKey() const {
  return videosLeftPrefKey + "_ForItem" + IntText(itemIndex);
}

void CustomVideoCountLI::OnEnabled() {
  // videosToUnlock counts only while nothing is stored, so changing it later does not affect an
  // item with a saved count.
  videosLeft = engine().prefs().GetInt(CountKey(), videosToUnlock);
  UpdateLabel();
  InitLockItem();
}

void CustomVideoCountLI::OnDisabled() {
  if (RewardedVideoController* controller = RVC.get()) {
    controller->CloseLockUI(typeLock);
    // This clears the controller's current item even if it is a different one.
    controller->ClearLockItem();
  }
}

void CustomVideoCountLI::UpdateLabel() {
  Label* label = videosLeftLabel.get();
  if (label == nullptr) return;
  // Nothing in this method shows the parent again once it is hidden.
  if (videosLeft <= 0) {
    SetLabelParentActive(videosLeftLabel, false);
    return;
  }
  label->text = "x" + IntText(videosLeft);
}

void CustomVideoCountLI::ShowLockDialog() {
  RewardedVideoController* controller = RVC.get();
  if (controller == nullptr) return;
  controller->SetLockItem(this);
  if (typeLock == TypeOfLock::Shop) {
    controller->ShowShopLockDialog();
  } else if (typeLock == TypeOfLock::Simple) {
    // Subscribed before the dialog opens, so a video confirmed there finds the handler in place.
    AdsManager::OnRewardedVideoShown.Subscribe(
        Delegate<void()>::Of<&CustomVideoCountLI::OnRewardedVideoShown>(*this));
    controller->ShowSimpleLockDialog();
  }
}

void CustomVideoCountLI::StopCountingNextVideo() {
  const auto handler = Delegate<void()>::Of<&CustomVideoCountLI::OnRewardedVideoShown>(*this);
  // Walking a snapshot lets the loop unsubscribe once per duplicate without changing the list it
  // reads.
  const auto listeners = AdsManager::OnRewardedVideoShown.Snapshot();
  for (const auto& listener : *listeners)
    if (listener == handler) AdsManager::OnRewardedVideoShown.Unsubscribe(handler);
}

void CustomVideoCountLI::OnRewardedVideoShown() {
  AdsManager::OnRewardedVideoShown.Unsubscribe(
      Delegate<void()>::Of<&CustomVideoCountLI::OnRewardedVideoShown>(*this));
  // Stays at the 32-bit limit: a count far below zero no longer falls.
  if (videosLeft > std::numeric_limits<int32_t>::min()) videosLeft--;
  // The own count and the unlock agree after a crash.
  StoreTransaction transaction(engine().prefs());
  // Going from 1 to 0 unlocks the item here; a count already at 0 falls to -1 and does not. The
  // transaction covers this unlock and the count written next.
  if (videosLeft == 0) Unlock();
  engine().prefs().SetInt(CountKey(), videosLeft);
  UpdateLabel();
  InitLockItem();
}

}  // namespace minihub
