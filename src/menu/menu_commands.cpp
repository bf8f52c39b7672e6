// Runner commands of the menu: the player's level and the carousel.
#include <cmath>

#include "menu/player_level_manager.h"
#include "menu/select_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/session/session_commands.h"

namespace minihub {

namespace {

// Used when the scene has no level manager. They equal the manager's default lvlPrefKey and
// expPrefKey, so the level command reaches the same values either way unless a scene sets other
// keys.
constexpr const char* kLevelKey = "PlayerLvl";
constexpr const char* kExpKey = "PlayerExp";

// The scene's level manager (the first one found), or null.
PlayerLevelManager* FindLevelManager(Engine& engine) {
  for (SceneObject* root : engine.scenes().AllRoots())
    if (auto* manager = root->GetComponentInChildren<PlayerLevelManager>(true)) return manager;
  return nullptr;
}

// The search stops at the first root that yields a manager, so with several of them only that one
// is listed and dragged.
SelectManager* FindSelectManager(Engine& engine) {
  for (SceneObject* root : engine.scenes().AllRoots())
    if (auto* manager = root->GetComponentInChildren<SelectManager>(true)) return manager;
  return nullptr;
}

// A VideoCount lock with 2 of 5 videos left gives the type name followed by " (2 of 5 left)
// locked". The count is the field as last loaded, while the player level is read from the store at
// the call. The closing word comes from CheckIsLock, the same test that InitUI draws by.
std::string LockText(const LockItemSimple& lock) {
  std::string text = EnumName(lock.lockType);
  if (lock.lockType == LockType::VideoCount)
    text += " (" + IntText(lock.videosLeft) + " of " + IntText(lock.videosToUnlock) + " left)";
  else if (lock.lockType == LockType::LevelReached)
    text +=
        " (level " + IntText(lock.lvlToUnlock) + ", player " + IntText(lock.GetUserLevel()) + ")";
  return text + (lock.CheckIsLock() ? " locked" : " open");
}

// One line per carousel item, in carousel order.
std::string ItemLine(const SelectManager& manager, size_t position) {
  std::string line = "  " + IntText(static_cast<int64_t>(position)) + " ";
  // The position is not checked here; the caller's loop keeps it below selectItems.size().
  const SceneObject* item = manager.selectItems[position].get();
  // An empty reference still gets a line, so the printed positions stay the same numbers that
  // center N accepts.
  if (item == nullptr) return line + "(missing object)";
  line += item->name();
  if (!item->activeSelf()) return line + " switched off";
  if (const auto* lock = item->GetComponent<LockItemSimple>())
    line += " #" + IntText(lock->itemIndex) + " " + LockText(*lock);
  if (const auto* launch = item->GetComponent<OpenScene>()) line += " -> " + launch->sceneParameter;
  if (const auto* preview = item->GetComponent<SelectItemUI>())
    if (const VideoPlayer* player = preview->videoPlayer.get())
      line += player->isPlaying() ? ", preview playing" : "";
  // The mark goes to the object the carousel itself holds as centred, compared by address; it is
  // not worked out from positions.
  const CenterOnChild* carousel = manager.uCoC.get();
  if (carousel != nullptr && carousel->centeredObject() == item) line += ", centred";
  return line;
}

}  // namespace

MINIHUB_SESSION_COMMAND(carousel, "carousel [center N]",
                        "prints the carousel's items in order (lock, parameter, preview, the "
                        "centred one); center N drags item N (from 0) to the middle and centres "
                        "it") {
  SelectManager* manager = FindSelectManager(engine);
  if (manager == nullptr) throw SessionError("there is no carousel manager in the scene");
  // The drag comes before the listing, so the lines printed below are read after the carousel has
  // been moved and recentred.
  if (!args.empty()) {
    if (args.size() != 2 || args[0] != "center") throw SessionError("expected \"center N\"");
    std::optional<int32_t> n = ParseInt(args[1]);
    // With 4 items, 0 to 3 pass, while 4, -1 and text that is no number all end in the same error.
    // The empty result is tested first because *n may be read only when a value is there.
    if (!n || *n < 0 || static_cast<size_t>(*n) >= manager->selectItems.size())
      throw SessionError("there is no item \"" + args[1] + "\" (the carousel has " +
                         IntText(static_cast<int64_t>(manager->selectItems.size())) + ")");
    CenterOnChild* carousel = manager->uCoC.get();
    if (carousel == nullptr) throw SessionError("the manager has no carousel");
    SceneObject* item = manager->selectItems[static_cast<size_t>(*n)].get();
    if (item == nullptr || !item->activeInHierarchy())
      throw SessionError("item " + args[1] + " is not shown");
    // As a player's drag: move the items until this one is in the middle, then let go.
    SceneObject* view = carousel->object().parent();
    // The drag is the way from the item to the centre: with the centre at x 0 and the item at x
    // 300 it is -300. The centre is the position of the carousel's parent, or the origin if it has
    // none.
    const Vector3 centre = view != nullptr ? view->WorldPosition() : Vector3{};
    const Vector3 at = item->WorldPosition();
    carousel->Drag({centre.x - at.x, centre.y - at.y});
    carousel->Recenter();
  }
  // Unlike center N, the listing accepts a manager without a carousel and prints "centred none".
  const CenterOnChild* carousel = manager->uCoC.get();
  const SceneObject* centred = carousel != nullptr ? carousel->centeredObject() : nullptr;
  Transcript::Print("carousel: " + IntText(static_cast<int64_t>(manager->selectItems.size())) +
                    " items, centred " + (centred != nullptr ? centred->name() : "none") +
                    ", menus shown " + IntText(SelectManager::selectShowCount));
  for (size_t i = 0; i < manager->selectItems.size(); i++) Transcript::Print(ItemLine(*manager, i));
}

MINIHUB_SESSION_COMMAND(level, "level [set N | exp X]",
                        "prints the stored level and experience and the level manager's "
                        "threshold; set N / exp X store a level or an experience") {
  KeyValueStore& prefs = engine.prefs();
  PlayerLevelManager* manager = FindLevelManager(engine);
  // A manager's own keys come first because its LoadData reads through them; a value stored under
  // another key would not reach it.
  const std::string levelKey = manager != nullptr ? manager->lvlPrefKey : kLevelKey;
  const std::string expKey = manager != nullptr ? manager->expPrefKey : kExpKey;
  if (!args.empty()) {
    if (args.size() != 2) throw SessionError("expected \"set N\" or \"exp X\"");
    if (args[0] == "set") {
      std::optional<int32_t> level = ParseInt(args[1]);
      // The level is not compared with the table. One above the top level is stored as given, and
      // LvlUP then leaves it alone.
      if (!level) throw SessionError("\"" + args[1] + "\" is not a whole number");
      prefs.SetInt(levelKey, *level);
    } else if (args[0] == "exp") {
      std::optional<float> exp = ParseFloat(args[1]);
      // NaN compares false with everything, so the test for a negative number alone would let it
      // through, and infinity is not below 0 either.
      if (!exp || !std::isfinite(*exp) || *exp < 0)
        throw SessionError("\"" + args[1] + "\" is not a number of 0 or more");
      prefs.SetFloat(expKey, *exp);
    } else {
      throw SessionError("expected \"set N\" or \"exp X\", found \"" + args[0] + "\"");
    }
    // The manager shows what was stored (and an autosave keeps it).
    if (manager != nullptr) manager->LoadData();
  }
  // Read from the store and not from the manager's fields, which run ahead of it between autosaves
  // while experience is being earned. The defaults 1 and 0 match those in LoadData.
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
