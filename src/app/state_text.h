// Texts of the runner's inspection commands: the object tree (`state`), one object with its
// components' settings (`state PATH`) and stored values (`prefs`).
#pragma once

#include <string>
#include <vector>

#include "platform/prefs/key_value_store.h"

namespace minihub {

class SceneManager;
class SceneObject;

// One line per object, two spaces deeper per level:
//   Counter [inactive] (Label "Taps: 3", Button)
// with the surviving objects under "[DontDestroyOnLoad]" and the scene's under "[<scene>]".
std::vector<std::string> SceneTreeLines(SceneManager& scenes);
// The object's path, active flags, position, each component with its settings, its children.
std::vector<std::string> ObjectLines(const SceneObject& object);
// "key = value (type)", texts in JSON quotes.
std::string PrefLine(const KeyValueStore& store, const KeyValueStore::Entry& entry);

}  // namespace minihub
