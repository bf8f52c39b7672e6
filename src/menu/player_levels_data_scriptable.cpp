#include "menu/player_levels_data_scriptable.h"

namespace minihub {

int32_t PlayerLevelsDataScriptable::GetMaxLvl() const {
  // A table built in code may still be empty; it then has no level above the first.
  if (lvlDataList.empty()) return 0;
  int32_t max = lvlDataList.front().level;
  for (const PlayerLevelData& row : lvlDataList)
    if (row.level > max) max = row.level;
  return max;
}

PlayerLevelData PlayerLevelsDataScriptable::GetLvlDataByLvl(int32_t lvl) const {
  for (const PlayerLevelData& row : lvlDataList)
    if (row.level == lvl) return row;
  return lvlDataList.empty() ? PlayerLevelData() : lvlDataList.front();
}

void PlayerLevelsDataScriptable::CheckLoaded(FieldContext& context) const {
  if (lvlDataList.empty())
    context.Member("lvlDataList").Fail("the level table has no rows (it needs at least one)");
}

}  // namespace minihub
