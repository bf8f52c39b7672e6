/*
 * Copies the item table into the carousel's components on creation, then turns centring events
 * into delayed preview starts. OnCreated fills selectItemUIScripts, which GetItemUIByGameObject
 * searches to get from a centred object to its preview, so a centring before that would find
 * nothing. currentCenteredItem carries the last preview from one event to the next. The static
 * selectShowCount and the stored player level decide whether a review is considered.
 */
#include "menu/select_manager.h"

#include "ads/ads_manager.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/delegate.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "services/gpp_review.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SelectManager);

// A new process starts counting at zero again, so its first menu is once more the one without a
// review check.
MINIHUB_PROCESS_STATICS(SelectManager) {
  SelectManager::selectShowCount = 0;
}

namespace {

// The review check reads the level manager's own key, whatever the item table names.
constexpr const char* kPlayerLevelKey = "PlayerLvl";

// Subscribing and unsubscribing must name the same method and object, so both take their delegate
// from here.
Delegate<void(SceneObject&)> CenteredHandler(SelectManager& manager) {
  return Delegate<void(SceneObject&)>::Of<&SelectManager::OnItemCentered>(manager);
}

}  // namespace

void SelectManager::DescribeFields(FieldTable<SelectManager>& t) {
  using M = SelectManager;
  t.Field("unlockSelectItems", &M::unlockSelectItems)
      .Field("lvlToUserReview", &M::lvlToUserReview)
      .Field("uCoC", &M::uCoC)
      .Field("lockItemsData", &M::lockItemsData)
      .Field("selectItems", &M::selectItems);
}

void SelectManager::OnCreated() {
  InitializeLockItems();
  AdsManager::ShowBanner();
  // Before the count rises, so the first menu of a process never asks for a review.
  CheckForUserReview();
  selectShowCount++;
}

void SelectManager::OnEnabled() {
  if (CenterOnChild* carousel = uCoC.get()) carousel->onCenter.Subscribe(CenteredHandler(*this));
}

void SelectManager::OnDisabled() {
  if (CenterOnChild* carousel = uCoC.get()) carousel->onCenter.Unsubscribe(CenteredHandler(*this));
}

void SelectManager::InitializeLockItems() {
  if (!lockItemsData)
    Log::Error("SelectManager on " + object().Path() +
               " has no item data table: every carousel item is switched off");
  // Without a table this is 0, so the test i < records fails for each item and the null table is
  // not dereferenced below.
  const size_t records = lockItemsData ? lockItemsData->lockItems.size() : 0;
  for (size_t i = 0; i < selectItems.size(); i++) {
    const int32_t position = static_cast<int32_t>(i);
    SceneObject* item = selectItems[i].get();
    LockItemSimple* lock = item != nullptr ? item->GetComponent<LockItemSimple>() : nullptr;
    OpenScene* launch = item != nullptr ? item->GetComponent<OpenScene>() : nullptr;
    SelectItemUI* preview = item != nullptr ? item->GetComponent<SelectItemUI>() : nullptr;
    // Components are listed before the completeness check, so list positions can differ from
    // carousel positions: if item 0 has no lock, lockItemScripts[0] belongs to item 1.
    if (lock != nullptr) lockItemScripts.emplace_back(*lock);
    if (launch != nullptr) openSceneScripts.emplace_back(*launch);
    if (preview != nullptr) selectItemUIScripts.emplace_back(*preview);
    if (lock != nullptr && launch != nullptr && preview != nullptr && i < records) {
      SetLockItem(*lock, *launch, *preview, *lockItemsData, position);
      continue;
    }
    if (item != nullptr) item->SetActive(false);
    Log::Warning("SelectItem with index " + IntText(position) +
                 " has no LIScript or OSScript!!! Deactivate on scene!");
  }
}

void SelectManager::SetLockItem(LockItemSimple& lock, OpenScene& launch, SelectItemUI& preview,
                                const LockItemDataScriptable& data, int32_t index) {
  const LockItemData record = data.GetDataByIndex(index);
  lock.itemIndex = record.index;
  lock.lockType = record.lockType;
  lock.videosToUnlock = record.videosToUnlock;
  lock.lvlToUnlock = record.lvlToUnlock;
  // The lock tints the image on its own object when it names no icon; that one gets the sprite.
  Image* icon = lock.itemIcon ? lock.itemIcon.get() : lock.object().GetComponent<Image>();
  if (icon != nullptr) icon->sprite = record.itemIcon;
  lock.lvlValuePrefKey = data.playerLvlPrefKey;
  // Position 0 with the prefix "GameItem" gives "GameItem1". The index is widened to 64 bits
  // before the addition, so adding one cannot overflow.
  launch.sceneParameter = data.itemPrefix + IntText(static_cast<int64_t>(index) + 1);
  if (VideoPlayer* player = preview.videoPlayer.get()) player->clip = record.videoClip;
  // This must follow the copy of the record's lock type, which would otherwise overwrite Free
  // again.
  if (unlockSelectItems) lock.lockType = LockType::Free;
}

SelectItemUI* SelectManager::GetItemUIByGameObject(const SceneObject& object) const {
  for (const Ref<SelectItemUI>& ui : selectItemUIScripts)
    if (SelectItemUI* found = ui.get(); found != nullptr && &found->object() == &object)
      return found;
  return nullptr;
}

void SelectManager::OnItemCentered(SceneObject& centered) {
  if (SelectItemUI* previous = currentCenteredItem.get()) previous->DisablePlayer();
  // Null when the centred object is no listed item; the task then enables nothing and the next
  // centring has nothing to stop.
  currentCenteredItem = GetItemUIByGameObject(centered);
  // Not cancelled by a later centring: each task enables the item it was started for.
  StartTask(StartPlayVideoOnItem(currentCenteredItem), "StartPlayVideoOnItem");
}

Task SelectManager::StartPlayVideoOnItem(Ref<SelectItemUI> item) {
  // The reference is resolved after the wait, so no raw pointer is held across the delay.
  co_await WaitSeconds{kPreviewDelay};
  if (SelectItemUI* ui = item.get()) ui->EnablePlayer();
}

void SelectManager::CheckForUserReview() {
  if (selectShowCount == 0) return;
  // With the limit at 2, a stored level of 2 returns here and 3 goes on; a missing level counts as
  // 1.
  if (engine().prefs().GetInt(kPlayerLevelKey, 1) <= lvlToUserReview) return;
  GPP_Review* review = GPP_Review::Instance.get();
  if (review != nullptr && review->CanMakeReview()) review->TryToLaunchReview();
}

}  // namespace minihub
