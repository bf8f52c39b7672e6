/*
 * Turns a rise of the player's level into queued popups. CheckLevel asks Message for the text,
 * which asks UnlockedAt for the names. The last level seen is shared by the whole process, and
 * moving it up after queuing keeps the check of every frame from celebrating a level twice.
 */
#include "menu/level_up_celebration.h"

#include <vector>

#include "economy/celebration_queue.h"
#include "menu/lock_item_simple.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/text.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(LevelUpCelebration);

MINIHUB_PROCESS_STATICS(LevelUpCelebration) {
  LevelUpCelebration::ResetStatics();
}

std::vector<std::string> LevelUpCelebration::UnlockedAt(int32_t level) const {
  std::vector<std::string> names;
  const SelectManager* manager = selectManager.get();
  if (manager == nullptr) return names;
  for (const Ref<LockItemSimple>& lock : manager->lockItemScripts)
    if (const LockItemSimple* item = lock.get();
        item != nullptr && item->lockType == LockType::LevelReached && item->lvlToUnlock == level)
      names.push_back(CelebrationQueue::DisplayName(item->object()));
  return names;
}

std::string LevelUpCelebration::Message(int32_t level) const {
  std::vector<std::string> names = UnlockedAt(level);
  if (names.empty()) return "Keep playing to open more games";
  std::string text;
  // Commas join the names and " and " comes before the last: three read "A, B and C are open".
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return text + (names.size() == 1 ? " is open" : " are open");
}

void LevelUpCelebration::CheckLevel() {
  const PlayerLevelManager* manager = levelManager.get();
  if (manager == nullptr) return;
  const int32_t level = manager->currentLvl;
  if (celebratedLevel_ == 0 || level < celebratedLevel_) {
    // The first sight in this process, or the store was cleared: nothing new to celebrate.
    celebratedLevel_ = level;
    return;
  }
  // A jump from 3 to 5 queues level 4 and then level 5, each with its own games.
  for (int32_t reached = celebratedLevel_ + 1; reached <= level; ++reached)
    CelebrationQueue::Celebrate({"Level " + IntText(reached) + "!", Message(reached), nullptr, 0});
  celebratedLevel_ = level;
}

}  // namespace minihub
