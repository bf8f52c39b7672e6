/*
 * Adds a fixed level gate and two markers to the currency item it derives from. InitLockItem sets
 * the look at scene start, ShowLockDialog handles the tap, and UnlockShopItem, put on
 * onUnlockLocal by OnSceneStart, updates the markers. Items of other lock types keep the base
 * class's dialog.
 */
#include "menu/sm_store_item.h"

#include <algorithm>

#include "platform/engine/component_registry.h"
#include "platform/engine/delegate.h"
#include "platform/engine/text.h"
#include "platform/ui/clickable.h"
#include "widgets/simple_informer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SM_StoreItem);
MINIHUB_CLICKABLE(SM_StoreItem, UnlockShopItem);
MINIHUB_CALLABLE(SM_StoreItem, CheckIsLock);

namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
  if (SceneObject* o = object.get()) o->SetActive(active);
}

}  // namespace

void SM_StoreItem::DescribeFields(FieldTable<SM_StoreItem>& t) {
  using S = SM_StoreItem;
  t.Inherit<CustomCurrencyLI>()
      .Field("unlockItemIndex", &S::unlockItemIndex)
      .Field("lvlToUnlock", &S::lvlToUnlock)
      .Field("colorUnlocked", &S::colorUnlocked)
      .Field("colorLocked", &S::colorLocked)
      .Field("itemIcon", &S::itemIcon)
      .Field("getUI", &S::getUI)
      .Field("activeIUI", &S::activeIUI);
}

void SM_StoreItem::OnSceneStart() {
  InitLockItem();
  onUnlockLocal.push_back(Delegate<void()>::Of<&SM_StoreItem::UnlockShopItem>(*this));
}

void SM_StoreItem::InitLockItem() {
  CustomCurrencyLI::InitLockItem();
  if (typeLock == TypeOfLock::LevelRached) {
    // An unset icon falls back to the Image on the item's own object and is kept in the field for
    // later calls.
    if (!itemIcon) itemIcon = object().GetComponent<Image>();
    Image* icon = itemIcon.get();
    // A requirement of 6 gets the unlocked colour and the get marker; 7 gets the locked colour and
    // no marker.
    if (AboveGate()) {
      if (icon != nullptr) icon->color = colorLocked;
    } else {
      if (icon != nullptr) icon->color = colorUnlocked;
      SetActive(getUI, true);
    }
  }
  // Only shows markers; hiding them is UnlockShopItem's.
  if (available) SetActive(activeIUI, true);
}

void SM_StoreItem::ShowLockDialog() {
  if (typeLock != TypeOfLock::LevelRached) {
    CustomCurrencyLI::ShowLockDialog();
    return;
  }
  if (!AboveGate()) {
    Unlock();
  } else if (SimpleInformer* informer = SimpleInformer::Instance.get()) {
    std::string text = "Reach {0} Level";
    // The placeholder is part of the literal above, so the search cannot come back empty.
    text.replace(text.find("{0}"), 3, IntText(lvlToUnlock));
    informer->ShowInfo(text);
  }
}

void SM_StoreItem::UnlockShopItem() {
  const auto self = Delegate<void()>::Of<&SM_StoreItem::UnlockShopItem>(*this);
  // The handler takes itself off the list; if it is not there, as on a second call, just the
  // markers are updated.
  if (auto it = std::find(onUnlockLocal.begin(), onUnlockLocal.end(), self);
      it != onUnlockLocal.end())
    onUnlockLocal.erase(it);
  if (typeLock == TypeOfLock::LevelRached) SetActive(getUI, false);
  SetActive(activeIUI, true);
}

bool SM_StoreItem::CheckIsLock() const {
  // Other lock types give false here, whether the item is owned or not.
  return typeLock == TypeOfLock::LevelRached && AboveGate();
}

}  // namespace minihub
