// LockItemSimple: the lock of a carousel item. An item is free, needs a number of watched
// rewarded videos, or needs a player level; the carousel manager configures it from the item
// data table. It shows an overlay (lockUI) while locked, a badge with the videos still to watch
// or one naming the level needed, and tints the item's icon by lock state.
//
//   lock.lockType = LockType::VideoCount; lock.itemIndex = 3; lock.videosToUnlock = 5;
//   lock.InitUI();          // draws; also run when enabled, when its scene starts, after a video
//   lock.ShowLockDialog();  // bound to the overlay: plays a rewarded video, or tells the level
//
// Stored: videosLeftPrefKey + "_ForItem" + itemIndex (int, videos still to watch, read default
// videosToUnlock). The player level is read (never written) under lvlValuePrefKey, default 0.
// Nothing is kept beyond the store: every drawing re-reads the count and the level.
#pragma once

#include <cstdint>
#include <string>

#include "economy/economy_types.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace minihub {

class LockItemSimple : public Component {
 public:
  static constexpr Color kWhite{1, 1, 1, 1};
  static constexpr Color kGray{0.5f, 0.5f, 0.5f, 1};

  int32_t itemIndex = -1;
  LockType lockType = LockType::Free;
  Ref<Image> itemIcon;
  Ref<SceneObject> lockUI;
  Ref<SceneObject> videoCountUI;
  int32_t videosToUnlock = 5;
  int32_t videosLeft = -1;  // state
  Ref<Label> videosLeftLabel;
  std::string videosLeftPrefKey = "VideosLeft";
  Ref<SceneObject> levelReachedUI;
  int32_t lvlToUnlock = 0;
  Ref<Label> levelReachLabel;
  std::string lvlValuePrefKey = "Set YourGameLvlPrefKeyName here...";
  // Set again to white and gray at the first drawing.
  Color colorUnlocked = kWhite;
  Color colorLocked = kGray;
  bool isInitialized = false;  // state

  void InitUI();
  bool CheckIsLock() const;
  void ShowLockDialog();
  void OnRewardedVideoShown();
  void LoadVideosLeft();
  void UpdateVideoCountLabel();
  void UpdateLevelReachLabel();
  void DisableAllUI();
  void SetIconColor(const Color& color);
  int32_t GetUserLevel() const;

  // The store key of the remaining video count.
  std::string VideosLeftKey() const;

  void OnEnabled() override { InitUI(); }
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<LockItemSimple>& t);
};

}  // namespace minihub
