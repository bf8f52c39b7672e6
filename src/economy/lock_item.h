// LockItem: makes one selectable thing lockable, with its state in the persistent store.
//
//   item.typeLock = TypeOfLock::Shop; item.lockOnStart = true; item.price = 250;
//   // enabled: InitLockItem reads prefabPrefix + "lockitem_" + itemIndex and draws the overlay
//   item.ShowLockDialog();   // the tapped control: the controller opens the matching dialog
//   item.Buy();              // the controller's shop dialog confirmed: spends the price, unlocks
//   item.Unlock();           // a rewarded video for a Simple item: counts down, then unlocks
//
// Stored (32-bit integers): prefKey = prefabPrefix + "lockitem_" + itemIndex (1 = unlocked),
// prefKey + "_ByUser" (1 = obtained by the player), prefKey + "_CountAds" (videos still needed).
// Only one unlock request per frame counts (frames told apart by their count), so a video that
// reaches the item through two subscriptions counts once. Derived lock items override the
// virtual operations; the controller and the ads facade call them through delegates, so the
// most derived version runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/economy_types.h"
#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/game_time.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace minihub {

class RewardedVideoController;

class LockItem : public Component {
 public:
  using LockItemUnlock = Delegate<void()>;
  // Raised after any item unlocks.
  static inline Event<> OnLockItemUnlock;

  TypeOfLock typeLock = TypeOfLock::Simple;
  bool lockOnStart = false;
  bool available = false;  // state
  int32_t itemIndex = 0;
  Ref<SceneObject> localLockUI;
  Ref<RewardedVideoController> RVC;  // state
  Ref<Label> priceLabel;
  int32_t price = 100;
  Ref<Image> iconTypeLock;
  SpriteRef iconType_Simple;
  SpriteRef iconType_Lock;
  std::string categoryName;
  std::string prefabPrefix;
  int32_t currentCountAds = 0;  // state
  int32_t startCountAds = 1;
  Ref<Label> currentCountAdsLabelUI;
  std::string prefKey;            // state
  bool buyByUser = false;         // state
  float videoShown_lastTime = 0;  // state
  OncePerFrame videoShownOnce;    // state: the same-frame rule counts frames
  std::vector<Delegate<void()>> onUnlockLocal;

  virtual void InitLockItem();
  virtual void AddLog_AnalitycsEvent();
  virtual void ShowLockDialog();
  virtual void Unlock();
  virtual void Buy();

  void UpdateUIOnSlotmachineUnlock(int32_t index);
  void UpdateCountAdsLabel();
  void UpdateLockUI(bool flag);
  void Lock();
  void UpdateByUser();
  // prefabPrefix + "lockitem_" + itemIndex: the base of the item's storage keys.
  std::string BaseKey() const;

  void OnEnabled() override { InitLockItem(); }

  static void DescribeFields(FieldTable<LockItem>& t);
};

}  // namespace minihub
