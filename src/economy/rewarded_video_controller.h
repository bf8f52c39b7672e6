// RewardedVideoController: the economy controller of the menu scene. It owns the coin balance
// (stored under "shopcurrency" at every change), its counting display, the reward amounts and
// multipliers, the numbering and pricing of the lock items it lists, and the lock and reward
// dialogs that sit between a locked item or a reward and the player's decision.
//
//   if (auto* rvc = RewardedVideoController::Instance.get()) rvc->AddCurrency(500, true, false);
//   if (rvc->CanBuy(item.price)) ...
//   label.text = RewardedVideoController::SecondsToTime(75.9f);   // "1m:15s"
//
// Instance is the controller created last; it is never cleared, so test it for liveness.
// The balance saturates at the 32-bit limits. Item numbering (and so every lock item's store
// keys) follows the category layout exactly: category i numbers from 100 * i + 1, or from
// 100 * i + 2 when it has fewer entries than the multiplier table has values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/economy_types.h"
#include "economy/list_of_list.h"
#include "economy/lock_item.h"
#include "economy/time_based_item.h"
#include "platform/assets/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/media/audio_source.h"
#include "platform/ui/label.h"

namespace minihub {

class RewardedVideoController : public Component {
 public:
  using CurrencyChangeEvent = Delegate<void(int32_t)>;
  using RVLoadedEvent = Delegate<void()>;
  using RewardDialogYesEvent = Delegate<void()>;

  static inline Ref<RewardedVideoController> Instance;
  // Raised by AddCurrency with the amount, before the balance changes.
  static inline Event<int32_t> OnCurrencyChange;
  // Raised once when the controller's scene starts.
  static inline Event<> OnRewardedVideoControllerLoad;
  // Raised when the player confirms a video in a lock or reward dialog.
  static inline Event<> OnRewardDialogYes;

  // Currency settings.
  bool debug = false;
  bool noLockItems = false;
  std::vector<ListOfList> lockItems;
  bool autogenerateShopPrices = false;
  bool useCustomCurrency = false;
  int32_t currency = 0;
  bool dontUseMultipliers = false;
  std::vector<float> itemsRewardMultiplier{1, 1.25f, 1.25f, 2, 3, 4, 5};
  Ref<Label> multiplierLabel;
  Ref<Label> currencyLabel;
  int32_t videoRewardAmount = 2000;
  int32_t freeRewardAmount = 500;

  // Currency state.
  int32_t startCurrency = 0;
  int32_t startVideoRewardAmount = 0;
  float showedCurrencyValue = 0;
  float currencyUpdateSpeed = 100;

  // Dialog settings and state.
  Ref<LockItem> currentLockItem;
  Ref<Label> currentLockItemPriceLabel;
  Ref<Label> buyPriceLabel;
  Ref<SceneObject> simpleLockUI;
  Ref<SceneObject> simpleLockDialogUI;
  Ref<SceneObject> shopLockUI;
  Ref<SceneObject> shopLockDialogUI;
  Ref<SceneObject> noMoneyDialogUI;
  Ref<SceneObject> rewardDialogUI;
  Ref<Label> rewardAmountLabel;
  Ref<SceneObject> rewardDialogUIFree;
  Ref<Label> rewardAmountLabelFree;
  Ref<TimeBasedItem> currentTimeBasedItem;
  AudioClipRef successSound;
  AudioClipRef denySound;
  AudioClipRef addRewardSound;
  AudioClipRef spentMoneySound;
  AudioClipRef openWindowSound;
  Ref<AudioSource> aSource;  // state: made at creation on the controller's own object
  Ref<SceneObject> bonusDialogUI_Coin;
  Ref<SceneObject> bonusDialogUI_Crystal;
  TypeOfReward currentRewardType = TypeOfReward::Free;

  // The balance. Returns value unchanged; isAddAchievement takes no part.
  int32_t AddCurrency(int32_t value, bool useSound, bool isAddAchievement);
  bool CanBuy(int32_t price) const { return currency >= price; }
  void SaveCurrency();
  // Moves the displayed balance towards the balance; text only on frames where it moves.
  void UpdateCurrencyUI();
  // "{m}m:{ss}s" up to 3600 seconds, "{h}h:{mm}m" above.
  static std::string SecondsToTime(float seconds);
  // The multiplier at that position, truncated; throws std::out_of_range outside the table.
  int32_t GetItemRewardMultiplierByIndex(int32_t itemIndex) const;
  void InitListItems();
  void InitLockItems();

  // Lock dialogs.
  void SetLockItem(LockItem* item);
  void ClearLockItem();
  void ShowSimpleLockDialog();
  void SimpleLockDialogYes();
  void CloseSimpleLockDialog();
  void ShowShopLockDialog();
  void ShopLockDialogYes();
  void CloseShopLockDialog();
  void UpdateLockUI(TypeOfLock typeLock, bool flag);
  void CloseLockUI(TypeOfLock typeLock);

  // Reward dialogs of the time-based rewards. isClear, changeRewardTypeOnly aside, the flags
  // take no part.
  void SetTimeBasedItem(TimeBasedItem* item, bool isClear);
  void ClearTimeBasedItem();
  void ShowRewardDialog(TypeOfReward rewardType, bool changeRewardTypeOnly);
  void RewardDialogYes(bool useSoundOnVideoShown);
  void RewardDialogYesInspector() { RewardDialogYes(false); }
  void CloseRewardDialog();
  void ShowVideoBanner();
  void FreeReward();
  void VideoReward();
  void CheckForVideoRewardIncrease();
  // -1: the configured amount.
  void UpdateRewardLabel(int32_t value);
  void UpdateRewardLabelFree(int32_t value);
  std::string GetLockItemCategoryName(const LockItem* lItem) const;

  // Sounds, on the controller's own non-positional source; a missing clip or source is silence.
  void InitAudioSource();
  void PlaySound(const AudioClipRef& clip);
  void PlayDeny() { PlaySound(denySound); }
  void PlaySuccess() { PlaySound(successSound); }
  void PlayAddRewardSound() { PlaySound(addRewardSound); }
  void PlaySpentMoneySound() { PlaySound(spentMoneySound); }

  void OnCreated() override;
  void OnSceneStart() override;
  void OnFrame() override { UpdateCurrencyUI(); }
  void OnDisabled() override;

  static void DescribeFields(FieldTable<RewardedVideoController>& t);

 private:
  void SubscribeDialogClosers(bool subscribe);
  // Takes a lock item's handlers off the next rewarded video; leavesCurrent: it is no longer
  // the current item.
  void UnsubscribeLockItem(LockItem& item, bool leavesCurrent);
  void ResetVideoRewardAmount();
};

}  // namespace minihub
