/*
 * Counts the seconds a web game is really played and turns one accepted result message into coins
 * waiting in the store. OnEnabled subscribes to the view, OnFrame adds up the time, and
 * OnPageMessage checks a result step by step, handing the first failure to Refuse. A refusal
 * leaves paid and the store as they were, so the page may report again later.
 */
#include "economy/game_result_payer.h"

#include <nlohmann/json.hpp>

#include <cstdio>

#include "platform/assets/asset_url.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/prefs/store_transaction.h"
#include "services/analytics.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(GameResultPayer);

namespace {
constexpr int kStatusOk = 200;
using PageHandler = Delegate<void(WebView&, WebView::PageMessage)>;

std::string Tenths(float seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(seconds));
  return text;
}
}  // namespace

// Enabling again resets neither playedSeconds nor paid, so it does not allow a second payment.
void GameResultPayer::OnEnabled() {
  if (!webView) return;
  // Remembers the view actually subscribed to, so OnDisabled unsubscribes from that one even if
  // webView has been changed since.
  subscribed_ = webView;
  subscribed_->OnPageMessage.Subscribe(PageHandler::Of<&GameResultPayer::OnPageMessage>(*this));
}

void GameResultPayer::OnDisabled() {
  if (subscribed_)
    subscribed_->OnPageMessage.Unsubscribe(PageHandler::Of<&GameResultPayer::OnPageMessage>(*this));
  subscribed_ = {};
}

void GameResultPayer::OnFrame() {
  // Play is what the player saw of the game: not the load, not the time an ad held it.
  if (webView && webView->isShowing() && webView->status() == kStatusOk && !webView->pagePaused())
    playedSeconds += engine().time().deltaTime;
}

std::string GameResultPayer::PageFolder() const {
  if (!webView) return "";
  std::optional<std::filesystem::path> path = AssetPathOfUrl(engine().contentDir(), webView->url());
  if (!path) return "";
  std::error_code error;
  std::filesystem::path content = std::filesystem::weakly_canonical(engine().contentDir(), error);
  // For hop/index.html inside the content folder this is "hop/index.html", and the function
  // returns "hop". A path that starts with ".." lies outside the folder and counts as no page.
  std::filesystem::path relative = path->lexically_relative(content);
  if (relative.empty() || *relative.begin() == "..") return "";
  return relative.begin()->generic_string();
}

void GameResultPayer::Refuse(const std::string& page, const std::string& why) const {
  Log::Warning("GameResultPayer: refused a result from " + (page.empty() ? "no page" : page) +
               " (" + why + ")");
}

void GameResultPayer::OnPageMessage(WebView&, WebView::PageMessage message) {
  if (message.type != "result") return;
  const std::string page = PageFolder();
  if (paid) return Refuse(page, "this game has paid its result already");
  // The WebView checked that this is a JSON object.
  nlohmann::json result = nlohmann::json::parse(message.json, nullptr, false);
  auto score = result.find("score");
  auto won = result.find("won");
  // The type is tested before the value: 12.5 and "900" stop at is_number_integer, and -1 at the
  // comparison.
  if (score == result.end() || !score->is_number_integer() || *score < 0)
    return Refuse(page, "the score is not a whole number of 0 or more");
  if (won == result.end() || !won->is_boolean()) return Refuse(page, "won is not true or false");
  if (!payouts) return Refuse(page, "there is no payout table");
  const GamePayout* game = payouts->ForPage(page);
  if (!game) return Refuse(page, "the payout table does not pay for this page");
  // Compared while still a JSON number. 99999999999 is refused here, before the conversion to
  // int32_t below could cut it down to some other score.
  if (*score > game->maxScore)
    return Refuse(
        page, "score " + score->dump() + " is above the game's best of " + IntText(game->maxScore));
  if (playedSeconds < payouts->minSeconds)
    return Refuse(page, "it came after " + Tenths(playedSeconds) + " s of play, before " +
                            Tenths(payouts->minSeconds) + " s");

  const int32_t points = score->get<int32_t>();
  const bool wonRound = won->get<bool>();
  const int32_t coins = game->Coins(points, wonRound);
  // Set even when coins is 0, so a score below every band still uses up the one payment.
  paid = true;
  KeyValueStore& prefs = engine().prefs();
  StoreTransaction transaction(prefs);
  const int32_t waiting = prefs.GetInt(kPendingCoinsKey, 0);
  // Coins still waiting from an earlier game are added to: 75 waiting and 10 earned make 85. A
  // stored value of 0 or less is replaced.
  prefs.SetInt(kPendingCoinsKey, waiting > 0 ? waiting + coins : coins);
  prefs.SetString(kPendingGameKey, game->name);
  Log::Info("GameResultPayer: " + game->name + " pays " + IntText(coins) + " coins for score " +
            IntText(points) + (wonRound ? ", won" : ""));
  // Analytics is optional here; without an instance the coins are stored all the same.
  if (Analytics::Instance) {
    AnalitycsEvent event("Game_Result");
    event.AddParameter(AnalyticsParameter("page", page));
    event.AddParameter(AnalyticsParameter("score", int64_t{points}));
    event.AddParameter(AnalyticsParameter("won", wonRound ? "true" : "false"));
    event.AddParameter(AnalyticsParameter("coins", int64_t{coins}));
    Analytics::Instance->AddLog(event);
  }
}

}  // namespace minihub
