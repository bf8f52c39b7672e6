/*
 * Works out the coins for a game's result, finds the game that pays for a page, and reports bad
 * table entries through the FieldContext at the exact field.
 */
#include "economy/game_payout_table.h"

#include <map>

namespace minihub {

int32_t GamePayout::Coins(int32_t score, bool won) const {
  int32_t coins = 0;
  // Below the lowest score CheckLoaded lets through, so a band starting at 0 can still be taken.
  int32_t reached = -1;
  for (const GamePayoutBand& band : bands) {
    // Bands may stand in any order. With bands 50, 0 and 20, a score of 49 skips 50, takes 0, then
    // moves up to 20.
    if (score >= band.score && band.score > reached) {
      reached = band.score;
      coins = band.coins;
    }
  }
  return coins + (won ? win : 0);
}

const GamePayout* GamePayoutTable::ForPage(std::string_view page) const {
  // The result points into games, so it is valid only while the table lives unchanged.
  for (const GamePayout& game : games)
    for (const std::string& name : game.pages)
      if (name == page) return &game;
  return nullptr;
}

void GamePayoutTable::CheckLoaded(FieldContext& context) const {
  // Written as a negation so that NaN is refused too.
  if (!(minSeconds >= 0)) context.Member("minSeconds").Fail("must be 0 or more");
  std::map<std::string, size_t> claimed;
  for (size_t i = 0; i < games.size(); ++i) {
    const GamePayout& game = games[i];
    FieldContext at = context.Member("games").Element(i);
    if (game.bands.empty()) at.Member("bands").Fail("a game needs at least one band of score");
    if (game.maxScore < 0) at.Member("maxScore").Fail("must be 0 or more");
    if (game.win < 0) at.Member("win").Fail("must be 0 or more");
    for (size_t b = 0; b < game.bands.size(); ++b)
      if (game.bands[b].coins < 0 || game.bands[b].score < 0)
        at.Member("bands").Element(b).Fail("score and coins must be 0 or more");
    for (size_t p = 0; p < game.pages.size(); ++p) {
      // emplace keeps the first claim, so it->second is the game named in the error. A page listed
      // twice by one game fails as well.
      auto [it, fresh] = claimed.emplace(game.pages[p], i);
      if (!fresh)
        at.Member("pages").Element(p).Fail("the page \"" + game.pages[p] + "\" is paid by games[" +
                                           std::to_string(it->second) + "] already");
    }
  }
}

}  // namespace minihub
