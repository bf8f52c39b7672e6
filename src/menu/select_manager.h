// SelectManager: the menu scene's carousel manager. When its scene is created it configures every
// carousel item from the item data table (its LockItemSimple, OpenScene and SelectItemUI), shows
// the banner and, from the second menu of a process on, may start the review prompt. While
// enabled it follows the carousel's centring: the centred item's preview starts 0.25 s of game
// time later; the item that leaves the centre stops and blanks its preview.
//
//   manager.lockItemsData = assets.LoadData<LockItemDataScriptable>("data/menu_items.json");
//   manager.selectItems = {item1, item2, ...};   // the carousel's item objects, in order
//   manager.uCoC = carousel;
//
// An item that lacks one of its three components, or has no record in the table, is deactivated
// with a warning. The item at position i gets the scene parameter itemPrefix + (i + 1); its
// lock's number (and video-count key) is the record's own index.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "economy/economy_types.h"
#include "launch/open_scene.h"
#include "menu/lock_item_simple.h"
#include "menu/select_item_ui.h"
#include "platform/assets/asset_database.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/task.h"
#include "platform/ui/center_on_child.h"

namespace minihub {

class SelectManager : public Component {
 public:
  static constexpr float kPreviewDelay = 0.25f;
  // Menu scenes created in this process (never stored; a restart is a new process).
  static inline int32_t selectShowCount = 0;

  bool unlockSelectItems = false;
  int32_t lvlToUserReview = 2;
  Ref<CenterOnChild> uCoC;
  Ref<SelectItemUI> currentCenteredItem;  // state
  std::shared_ptr<const LockItemDataScriptable> lockItemsData;
  std::vector<Ref<SceneObject>> selectItems;
  std::vector<Ref<LockItemSimple>> lockItemScripts;    // state
  std::vector<Ref<OpenScene>> openSceneScripts;        // state
  std::vector<Ref<SelectItemUI>> selectItemUIScripts;  // state

  void InitializeLockItems();
  void SetLockItem(LockItemSimple& lock, OpenScene& launch, SelectItemUI& preview,
                   const LockItemDataScriptable& data, int32_t index);
  SelectItemUI* GetItemUIByGameObject(const SceneObject& object) const;
  Task StartPlayVideoOnItem(Ref<SelectItemUI> item);
  void CheckForUserReview();
  void OnItemCentered(SceneObject& centered);

  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

  static void DescribeFields(FieldTable<SelectManager>& t);
};

}  // namespace minihub
