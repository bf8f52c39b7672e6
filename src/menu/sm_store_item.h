// SM_StoreItem: a store item bought with currency (as its base CustomCurrencyLI) or, as a
// LevelRached item, taken with one tap. It adds a get marker (getUI: a level item that can be
// taken) and an active marker (activeIUI: an owned item).
//
//   item.typeLock = TypeOfLock::LevelRached; item.lvlToUnlock = 4;
//   item.ShowLockDialog();   // level 6 or less: Unlock(); 7 or more: "Reach 7 Level"
//
// The level gate is the fixed value 6: the player's stored level is not consulted. Ownership is
// the LockItem state (prefabPrefix + "lockitem_" + itemIndex).
#pragma once

#include <cstdint>

#include "economy/custom_currency_li.h"
#include "platform/engine/math.h"

namespace minihub {

class SM_StoreItem : public CustomCurrencyLI {
 public:
  int32_t unlockItemIndex = 0;  // carried along; nothing reads it
  int32_t lvlToUnlock = 0;
  Color colorUnlocked;
  Color colorLocked;
  Ref<Image> itemIcon;
  Ref<SceneObject> getUI;
  Ref<SceneObject> activeIUI;

  void InitLockItem() override;
  void ShowLockDialog() override;
  void UnlockShopItem();
  bool CheckIsLock() const;

  void OnSceneStart() override;

  static void DescribeFields(FieldTable<SM_StoreItem>& t);

 private:
  // The requirement is out of one tap's reach (level 7 or more).
  bool AboveGate() const { return lvlToUnlock > 6; }
};

}  // namespace minihub
