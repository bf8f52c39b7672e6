// GamePayoutTable: what a web game's result is worth in coins (content/data/game_payouts.json).
//
//   auto table = engine.assets().LoadData<GamePayoutTable>("data/game_payouts.json");
//   if (const GamePayout* game = table->ForPage("GameItem2"))
//     int32_t coins = game->Coins(score, won);
//
// Each game names the page folders it pays for, the bands of score (the coins of the highest
// band whose `score` the result reaches), a bonus for a won round, and the best score the game
// can really make: a higher one is not believed. A table whose game has no band, a negative
// amount, or a page that two games claim is refused when it loads (the error names the field).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/fields.h"

namespace minihub {

struct GamePayoutBand {
  int32_t score = 0;  // from this score on
  int32_t coins = 0;

  static void DescribeFields(FieldTable<GamePayoutBand>& t) {
    t.Field("score", &GamePayoutBand::score).Field("coins", &GamePayoutBand::coins);
  }
};

struct GamePayout {
  std::string name;                // the game as the reward popup names it
  std::vector<std::string> pages;  // page folders in the content folder
  int32_t maxScore = 0;
  std::vector<GamePayoutBand> bands;
  int32_t win = 0;

  // The coins for a believed result (0 for a score below every band).
  int32_t Coins(int32_t score, bool won) const;

  static void DescribeFields(FieldTable<GamePayout>& t) {
    t.Field("name", &GamePayout::name)
        .Field("pages", &GamePayout::pages)
        .Field("maxScore", &GamePayout::maxScore)
        .Field("bands", &GamePayout::bands)
        .Field("win", &GamePayout::win);
  }
};

struct GamePayoutTable {
  // Seconds of play (game time, the page shown and not held) before a result is believed.
  float minSeconds = 5;
  std::vector<GamePayout> games;

  // The game that pays for a page folder; null when none does.
  const GamePayout* ForPage(std::string_view page) const;

  void CheckLoaded(FieldContext& context) const;

  static void DescribeFields(FieldTable<GamePayoutTable>& t) {
    t.Field("minSeconds", &GamePayoutTable::minSeconds).Field("games", &GamePayoutTable::games);
  }
};

}  // namespace minihub
