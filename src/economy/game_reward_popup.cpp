/*
 * Moves the coins that games left in the store into the wallet, once per popup, then names the
 * game and the amount in a message window. The store is the only link to the payer, so the keys
 * are deleted only once a wallet has been found and credited.
 */
#include "economy/game_reward_popup.h"

#include "economy/game_result_payer.h"
#include "economy/rewarded_video_controller.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/prefs/store_transaction.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(GameRewardPopup);
MINIHUB_CALLABLE(GameRewardPopup, PayWaitingReward);

void GameRewardPopup::OnFrame() {
  if (checked_) return;
  // Set before paying, so a menu without a wallet logs one warning instead of one per frame.
  checked_ = true;
  PayWaitingReward();
}

int32_t GameRewardPopup::PayWaitingReward() {
  KeyValueStore& prefs = engine().prefs();
  const int32_t coins = prefs.GetInt(GameResultPayer::kPendingCoinsKey, 0);
  if (coins <= 0) {
    // Nothing to pay (or a value no payer wrote): nothing to keep either.
    if (prefs.HasKey(GameResultPayer::kPendingCoinsKey))
      prefs.DeleteKey(GameResultPayer::kPendingCoinsKey);
    if (prefs.HasKey(GameResultPayer::kPendingGameKey))
      prefs.DeleteKey(GameResultPayer::kPendingGameKey);
    return 0;
  }
  RewardedVideoController* wallet = RewardedVideoController::Instance.get();
  if (!wallet) {
    Log::Warning("GameRewardPopup: no RewardedVideoController here; " + IntText(coins) +
                 " coins from games wait for the next menu");
    return 0;
  }
  // Read now, because the key is deleted before the message is built.
  std::string game = prefs.GetString(GameResultPayer::kPendingGameKey);
  {
    // The block ends the transaction before the window is shown.
    StoreTransaction transaction(prefs);
    wallet->AddCurrency(coins, true, false);
    prefs.DeleteKey(GameResultPayer::kPendingCoinsKey);
    prefs.DeleteKey(GameResultPayer::kPendingGameKey);
  }
  // With no window at all the coins are still paid, just without a message.
  InfoWindow* window = infoWindow ? infoWindow.get() : InfoWindow::Instance.get();
  if (window)
    window->ShowMessage((game.empty() ? std::string("Your game") : game) + " paid you " +
                            IntText(coins) + " coins!",
                        title);
  return coins;
}

}  // namespace minihub
