// GameResultPayer: pays coins for how a web game ended, by the payout table of the content.
//
//   Game scene: GameResultPayer {webView: "Game", payouts: "data/game_payouts.json"}
//   The page:   minihub.reportResult({score: 230, won: false});
//   Menu scene: GameRewardPopup pays what was earned into the wallet and says so.
//
// The page is content the app does not trust, so a result is believed only when it is a
// "result" message of the game's own view with a whole score from 0 to the game's maxScore and
// a true/false `won`, for a page the table pays for, after at least the table's minSeconds of
// play (game time while the page is shown, loaded and not held for an ad). At most one result
// is paid per game played (one visit of the game scene): later ones are refused. A refused
// result is logged as a warning that says why, and pays nothing.
//
// The wallet's controller lives in the menu, so the coins wait in the store (kPendingCoinsKey,
// with the game's name under kPendingGameKey) until the menu's GameRewardPopup pays them through
// AddCurrency; a run that ends in the game keeps them for the next menu. Each paid result sends
// the analytics event "Game_Result" with the page, score, won and coins.
#pragma once

#include <memory>
#include <string>

#include "economy/game_payout_table.h"
#include "platform/assets/asset_database.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/web/web_view.h"

namespace minihub {

class GameResultPayer : public Component {
 public:
  static constexpr const char* kPendingCoinsKey = "GameReward_Coins";
  static constexpr const char* kPendingGameKey = "GameReward_Game";

  Ref<WebView> webView;
  std::shared_ptr<const GamePayoutTable> payouts;

  // State.
  float playedSeconds = 0;
  bool paid = false;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  static void DescribeFields(FieldTable<GameResultPayer>& t) {
    t.Field("webView", &GameResultPayer::webView).Field("payouts", &GameResultPayer::payouts);
  }

 private:
  void OnPageMessage(WebView& view, WebView::PageMessage message);
  void Refuse(const std::string& page, const std::string& why) const;
  // The page folder (first part of its path in the content folder) the view shows.
  std::string PageFolder() const;

  Ref<WebView> subscribed_;
};

}  // namespace minihub
