// The level table: how much experience (seconds of play) each level asks to rise to the next.
//
//   auto table = engine.assets().LoadData<PlayerLevelsDataScriptable>("data/player_levels.json");
//   int top = table->GetMaxLvl();
//   float threshold = static_cast<float>(table->GetLvlDataByLvl(3).lvlupExp);
//
// Rows need not be sorted. A table must hold at least one row: an empty one is refused when the
// asset loads (the error names the file), since it has neither a threshold nor a top level.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/fields.h"

namespace minihub {

// One row of the level table.
struct PlayerLevelData {
  int32_t level = 0;
  int32_t lvlupExp = 100;  // experience needed to rise from this level to the next

  static void DescribeFields(FieldTable<PlayerLevelData>& t) {
    t.Field("level", &PlayerLevelData::level).Field("lvlupExp", &PlayerLevelData::lvlupExp);
  }
};

struct PlayerLevelsDataScriptable {
  std::vector<PlayerLevelData> lvlDataList;

  // The greatest level of all rows.
  int32_t GetMaxLvl() const;
  // The first row (in list order) of that level, else the first row.
  PlayerLevelData GetLvlDataByLvl(int32_t lvl) const;

  // Called by the asset database once the fields are read.
  void CheckLoaded(FieldContext& context) const;

  static void DescribeFields(FieldTable<PlayerLevelsDataScriptable>& t) {
    t.Field("lvlDataList", &PlayerLevelsDataScriptable::lvlDataList);
  }
};

}  // namespace minihub
