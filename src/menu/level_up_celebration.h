// LevelUpCelebration: the popup of a level reached, naming the games that the level opened.
//
//   {"type": "LevelUpCelebration", "settings": {"levelManager": "Controllers",
//     "selectManager": "Controllers"}}
//
// Levels rise in game scenes, where no popup shows: the menu compares the level with the last
// one the process celebrated (kept for the process, so a restart celebrates nothing old) and
// queues one celebration per level gained, with the carousel items whose level lock is that
// level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "menu/player_level_manager.h"
#include "menu/select_manager.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class LevelUpCelebration : public Component {
 public:
  Ref<PlayerLevelManager> levelManager;
  Ref<SelectManager> selectManager;

  // The names of the carousel items whose level lock opens at that level.
  std::vector<std::string> UnlockedAt(int32_t level) const;
  // "Card Pairs is open", "Card Pairs and Hop Run Turbo are open", or a word of encouragement.
  std::string Message(int32_t level) const;
  void CheckLevel();

  void OnSceneStart() override { CheckLevel(); }
  void OnFrame() override { CheckLevel(); }

  static void ResetStatics() { celebratedLevel_ = 0; }
  static void DescribeFields(FieldTable<LevelUpCelebration>& t) {
    t.Field("levelManager", &LevelUpCelebration::levelManager)
        .Field("selectManager", &LevelUpCelebration::selectManager);
  }

 private:
  static inline int32_t celebratedLevel_ = 0;  // 0: none seen yet in this process
};

}  // namespace minihub
