// Runner commands of the menu: the player's level.
#include <cmath>

#include "menu/player_level_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/session/session_commands.h"

namespace minihub {

namespace {

constexpr const char* kLevelKey = "PlayerLvl";
constexpr const char* kExpKey = "PlayerExp";

// The scene's level manager (the first one found), or null.
PlayerLevelManager* FindLevelManager(Engine& engine) {
  for (SceneObject* root : engine.scenes().AllRoots())
    if (auto* manager = root->GetComponentInChildren<PlayerLevelManager>(true)) return manager;
  return nullptr;
}

}  // namespace

MINIHUB_SESSION_COMMAND(level, "level [set N | exp X]",
                        "prints the stored level and experience and the level manager's "
                        "threshold; set N / exp X store a level or an experience") {
  KeyValueStore& prefs = engine.prefs();
  PlayerLevelManager* manager = FindLevelManager(engine);
  const std::string levelKey = manager != nullptr ? manager->lvlPrefKey : kLevelKey;
  const std::string expKey = manager != nullptr ? manager->expPrefKey : kExpKey;
  if (!args.empty()) {
    if (args.size() != 2) throw SessionError("expected \"set N\" or \"exp X\"");
    if (args[0] == "set") {
      std::optional<int32_t> level = ParseInt(args[1]);
      if (!level) throw SessionError("\"" + args[1] + "\" is not a whole number");
      prefs.SetInt(levelKey, *level);
    } else if (args[0] == "exp") {
      std::optional<float> exp = ParseFloat(args[1]);
      if (!exp || !std::isfinite(*exp) || *exp < 0)
        throw SessionError("\"" + args[1] + "\" is not a number of 0 or more");
      prefs.SetFloat(expKey, *exp);
    } else {
      throw SessionError("expected \"set N\" or \"exp X\", found \"" + args[0] + "\"");
    }
    // The manager shows what was stored (and an autosave keeps it).
    if (manager != nullptr) manager->LoadData();
  }
  std::string line = "level " + IntText(prefs.GetInt(levelKey, 1)) + ", experience " +
                     FloatText(prefs.GetFloat(expKey, 0));
  if (manager != nullptr)
    line += ", threshold " + FloatText(manager->currentExpToLvlUp) +
            (manager->isGame ? " (earning)" : "");
  else
    line += " (no level manager in the scene)";
  Transcript::Print(line);
}

}  // namespace minihub
