/*
 * Turns game time into experience and experience into levels, and mirrors both in a label and a
 * slider. Creation loads the stored values, looks up the threshold and starts the repeating save;
 * from then on each frame of a game scene adds its time and calls LvlUP once the threshold is
 * reached. The threshold belongs to currentLvl, so it has to be looked up again whenever the level
 * changes.
 */
#include "menu/player_level_manager.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"
#include "services/analytics.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(PlayerLevelManager);
MINIHUB_CLICKABLE(PlayerLevelManager, SaveData);
MINIHUB_CLICKABLE(PlayerLevelManager, LoadData);
MINIHUB_CLICKABLE(PlayerLevelManager, LvlUP);
MINIHUB_CLICKABLE(PlayerLevelManager, UpdateLvlLabel);
MINIHUB_CLICKABLE(PlayerLevelManager, UpdateExpSlider);

void PlayerLevelManager::DescribeFields(FieldTable<PlayerLevelManager>& t) {
  using M = PlayerLevelManager;
  t.Field("isGame", &M::isGame)
      .Field("lvlLabel", &M::lvlLabel)
      .Field("lvlSlider", &M::lvlSlider)
      .Field("useAutosave", &M::useAutosave)
      .Field("autosaveTime", &M::autosaveTime)
      .Field("lvlPrefKey", &M::lvlPrefKey)
      .Field("expPrefKey", &M::expPrefKey)
      .Field("lvlsData", &M::lvlsData);
}

void PlayerLevelManager::OnCreated() {
  if (!lvlsData)
    Log::Error("PlayerLevelManager on " + object().Path() +
               " has no level table: it shows the stored level and earns nothing");
  // Loads before the autosave is scheduled, as its first run has a delay of 0 and would otherwise
  // write the field defaults over the stored progress.
  LoadData();
  if (!useAutosave) return;
  float period = autosaveTime;
  // A period of 0 or less (or NaN) would save every frame or never; the default period holds.
  if (!(period > 0)) {
    Log::Warning("PlayerLevelManager on " + object().Path() + ": autosaveTime " +
                 FloatText(autosaveTime) + " is not positive; saving every " +
                 FloatText(kDefaultAutosaveTime) + " seconds instead");
    period = kDefaultAutosaveTime;
  }
  InvokeRepeating(
      "SaveData", [this] { SaveData(); }, 0, period);
}

void PlayerLevelManager::LoadData() {
  KeyValueStore& prefs = engine().prefs();
  currentExp = prefs.GetFloat(expPrefKey, 0);
  currentLvl = prefs.GetInt(lvlPrefKey, 1);
  // Needs currentLvl from the line above, and the slider update below divides by its result.
  GetNewExpToLvlUp();
  UpdateLvlLabel();
  UpdateExpSlider();
}

void PlayerLevelManager::SaveData() {
  KeyValueStore& prefs = engine().prefs();
  prefs.SetFloat(expPrefKey, currentExp);
  prefs.SetInt(lvlPrefKey, currentLvl);
}

void PlayerLevelManager::UpdateTimerInGame() {
  if (!isGame || !lvlsData) return;
  currentExp += engine().time().deltaTime;
  UpdateExpSlider();
  if (currentExp >= currentExpToLvlUp) LvlUP();
}

void PlayerLevelManager::LvlUP() {
  // At the top level nothing is reset, so experience keeps growing past the threshold and this
  // return is taken on every further game frame.
  if (!lvlsData || currentLvl >= lvlsData->GetMaxLvl()) return;
  currentLvl += 1;
  currentExp = 0;
  KeyValueStore& prefs = engine().prefs();
  // Without these writes a rise would wait for the next autosave, and with useAutosave off it
  // would not be stored at all.
  prefs.SetFloat(expPrefKey, 0);
  prefs.SetInt(lvlPrefKey, currentLvl);
  UpdateLvlLabel();
  UpdateExpSlider();  // still over the old threshold: the bar shows 0
  GetNewExpToLvlUp();
  if (Analytics* analytics = Analytics::Instance.get())
    analytics->AddLog("Level_Up_" + IntText(currentLvl));
}

void PlayerLevelManager::GetNewExpToLvlUp() {
  // Without a table the threshold keeps its initial 100, so 20 stored points still show as a bar
  // of 0.2.
  if (!lvlsData) return;
  currentExpToLvlUp = static_cast<float>(lvlsData->GetLvlDataByLvl(currentLvl).lvlupExp);
}

void PlayerLevelManager::UpdateLvlLabel() {
  if (Label* label = lvlLabel.get()) label->text = "LVL " + IntText(currentLvl);
}

void PlayerLevelManager::UpdateExpSlider() {
  // Past 1 at the top level (and at a threshold of 0); the slider shows it as full.
  if (ProgressSlider* slider = lvlSlider.get()) slider->SetValue(currentExp / currentExpToLvlUp);
}

}  // namespace minihub
