// PlayerLevelManager: the player's level and experience, shown as a label ("LVL 3") and a slider
// (experience over the current level's threshold). In game scenes (isGame) every second of
// scaled game time is one point of experience; reaching the threshold raises the level by one,
// at most once a frame, up to the table's greatest level.
//
//   manager.lvlsData = assets.LoadData<PlayerLevelsDataScriptable>("data/player_levels.json");
//   manager.isGame = true;   // a game scene; the menu only shows the stored values
//
// Stored: lvlPrefKey ("PlayerLvl", int, read default 1) and expPrefKey ("PlayerExp", float,
// read default 0), loaded when created, written by the autosave ("SaveData", invoked by name at
// once and then every autosaveTime seconds) and at every level rise. Without a level table the
// manager shows the stored values and earns nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "menu/player_levels_data_scriptable.h"
#include "platform/assets/asset_database.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_slider.h"

namespace minihub {

class PlayerLevelManager : public Component {
 public:
  static constexpr float kDefaultAutosaveTime = 5;

  bool isGame = false;
  Ref<Label> lvlLabel;
  Ref<ProgressSlider> lvlSlider;
  bool useAutosave = true;
  float autosaveTime = kDefaultAutosaveTime;
  int32_t currentLvl = 1;  // state
  std::string lvlPrefKey = "PlayerLvl";
  float currentExp = 0;  // state
  std::string expPrefKey = "PlayerExp";
  std::shared_ptr<const PlayerLevelsDataScriptable> lvlsData;
  float currentExpToLvlUp = 100;  // state

  void LoadData();
  void SaveData();
  void UpdateTimerInGame();
  void LvlUP();
  void GetNewExpToLvlUp();
  void UpdateLvlLabel();
  void UpdateExpSlider();

  void OnCreated() override;
  void OnFrame() override { UpdateTimerInGame(); }

  static void DescribeFields(FieldTable<PlayerLevelManager>& t);
};

}  // namespace minihub
