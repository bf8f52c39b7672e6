/*
 * Draws the lock of a carousel item and answers the tap on it, for a count of rewarded videos or a
 * player level. InitUI rebuilds the whole look from stored values, at scene start and after each
 * reward. ShowLockDialog plays a video or names the level needed; the reward returns through a
 * shared event to OnRewardedVideoShown, which lowers the count, saves it and draws again.
 * CheckIsLock uses videosLeft as last loaded, so InitUI loads it before asking.
 */
#include "menu/lock_item_simple.h"

#include <limits>

#include "ads/ads_manager.h"
#include "audio/sound_player.h"
#include "economy/celebration_queue.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/delegate.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"
#include "services/analytics.h"
#include "widgets/info_window.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(LockItemSimple);
MINIHUB_CLICKABLE(LockItemSimple, ShowLockDialog);
MINIHUB_CLICKABLE(LockItemSimple, InitUI);
MINIHUB_CALLABLE(LockItemSimple, CheckIsLock);
MINIHUB_CALLABLE(LockItemSimple, GetUserLevel);
MINIHUB_CLICKABLE(LockItemSimple, UpdateVideoCountLabel);
MINIHUB_CLICKABLE(LockItemSimple, UpdateLevelReachLabel);

namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->SetActive(active);
}

void PlayDeny() {
  if (SoundPlayer* player = SoundPlayer::Instance.get()) player->PlaySound("deny", 1.0f);
}

}  // namespace

void LockItemSimple::DescribeFields(FieldTable<LockItemSimple>& t) {
  using L = LockItemSimple;
  t.Field("itemIndex", &L::itemIndex)
      .Field("lockType", &L::lockType)
      .Field("itemIcon", &L::itemIcon)
      .Field("lockUI", &L::lockUI)
      .Field("videoCountUI", &L::videoCountUI)
      .Field("videosToUnlock", &L::videosToUnlock)
      .Field("videosLeftLabel", &L::videosLeftLabel)
      .Field("videosLeftPrefKey", &L::videosLeftPrefKey)
      .Field("levelReachedUI", &L::levelReachedUI)
      .Field("lvlToUnlock", &L::lvlToUnlock)
      .Field("levelReachLabel", &L::levelReachLabel)
      .Field("lvlValuePrefKey", &L::lvlValuePrefKey)
      .Field("colorUnlocked", &L::colorUnlocked)
      .Field("colorLocked", &L::colorLocked);
}

// Item 3 with the prefix "VideosLeft" gives "VideosLeft_ForItem3", so each item number has a count
// of its own.
std::string LockItemSimple::VideosLeftKey() const {
  return videosLeftPrefKey + "_ForItem" + IntText(itemIndex);
}

void LockItemSimple::OnSceneStart() {
  // The item's number, in the first label on the item (the carousel has configured it by now).
  if (Label* number = object().GetComponentInChildren<Label>()) number->text = IntText(itemIndex);
  InitUI();
}

void LockItemSimple::InitUI() {
  // Clearing everything first removes the badge of an earlier kind when lockType has changed since
  // the last drawing.
  DisableAllUI();
  // Only the first drawing sets these colours, over any from the scene; values assigned later are
  // kept.
  if (!isInitialized) {
    isInitialized = true;
    colorUnlocked = kWhite;
    colorLocked = kGray;
    if (!itemIcon) itemIcon = object().GetComponent<Image>();
  }
  if (lockType == LockType::VideoCount) {
    LoadVideosLeft();
    SetActive(videoCountUI, true);
  } else if (lockType == LockType::LevelReached) {
    UpdateLevelReachLabel();
    SetActive(levelReachedUI, true);
  }
  if (CheckIsLock()) {
    SetActive(lockUI, true);
    SetIconColor(colorLocked);
  } else {
    SetActive(lockUI, false);
    SetIconColor(colorUnlocked);
  }
}

bool LockItemSimple::CheckIsLock() const {
  // A count of zero or below is open, and so is a level equal to lvlToUnlock.
  switch (lockType) {
    case LockType::VideoCount:
      return videosLeft > 0;
    case LockType::LevelReached:
      return GetUserLevel() < lvlToUnlock;
    case LockType::Free:
    case LockType::Currency:
      break;
  }
  return false;
}

void LockItemSimple::ShowLockDialog() {
  if (lockType == LockType::VideoCount) {
    if (AdsManager::IsRewardedAvailable()) {
      // All locks share this event, so only the tapped one subscribes, and it does so before the
      // video starts to be sure of hearing the reward.
      AdsManager::OnRewardedVideoShown.Subscribe(
          Delegate<void()>::Of<&LockItemSimple::OnRewardedVideoShown>(*this));
      AdsManager::ShowRewarded();
    } else {
      PlayDeny();
    }
  } else if (lockType == LockType::LevelReached) {
    // An empty title leaves the window's title as it is.
    if (InfoWindow* window = InfoWindow::Instance.get())
      window->ShowMessage("Unlock at level " + IntText(lvlToUnlock), "");
    PlayDeny();
  }
}

void LockItemSimple::OnRewardedVideoShown() {
  // Left at once, so that the next video watched for another item does not count here.
  AdsManager::OnRewardedVideoShown.Unsubscribe(
      Delegate<void()>::Of<&LockItemSimple::OnRewardedVideoShown>(*this));
  // A stored count at the lowest integer stays there instead of wrapping round to locked.
  if (videosLeft > std::numeric_limits<int32_t>::min()) videosLeft -= 1;
  // Saved before the redraw, because InitUI loads the count from the store again and would bring
  // back the old number.
  engine().prefs().SetInt(VideosLeftKey(), videosLeft);
  InitUI();
  // Exactly zero, so a count already below it announces no second unlock.
  if (videosLeft == 0) {
    if (Analytics* analytics = Analytics::Instance.get()) analytics->AddLog("AD_Open");
    const Image* icon = itemIcon.get();
    CelebrationQueue::Celebrate({CelebrationQueue::DisplayName(object()) + " unlocked!",
                                 "Tap it to play", icon ? icon->sprite : nullptr, 0});
  }
}

void LockItemSimple::LoadVideosLeft() {
  // videosToUnlock counts only while nothing is stored; changing it later does not alter a count
  // already begun.
  videosLeft = engine().prefs().GetInt(VideosLeftKey(), videosToUnlock);
  UpdateVideoCountLabel();
}

void LockItemSimple::UpdateVideoCountLabel() {
  Label* label = videosLeftLabel.get();
  if (label == nullptr) return;
  // The last video to watch still shows its count: an empty pill reads as broken.
  if (videosLeft >= 1) {
    label->text = "x" + IntText(videosLeft);
  } else if (SceneObject* holder = label->object().parent()) {
    holder->SetActive(false);
  }
}

void LockItemSimple::UpdateLevelReachLabel() {
  if (Label* label = levelReachLabel.get()) label->text = "Reach level " + IntText(lvlToUnlock);
}

void LockItemSimple::DisableAllUI() {
  SetActive(lockUI, false);
  SetActive(levelReachedUI, false);
  SetActive(videoCountUI, false);
}

void LockItemSimple::SetIconColor(const Color& color) {
  if (Image* icon = itemIcon.get()) icon->color = color;
}

int32_t LockItemSimple::GetUserLevel() const {
  // A player with no stored level counts as level 0.
  return engine().prefs().GetInt(lvlValuePrefKey, 0);
}

}  // namespace minihub
