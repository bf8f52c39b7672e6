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
// What `state PATH` prints of an object's settings: by default only those that differ from a
// fresh component's (so a restyle of a scene file leaves behavioural transcripts alone), plus
// the `fields` asked for: settings or declared run-time state (platform/session/console_state.h)
// as "Label.text", or "text" for every component that has one, and "activated" for the object's
// activation count; `all` prints all of them.
struct StateFilter {
  bool all = false;
  std::vector<std::string> fields;
};
// The object's path, active flags, position (when not at its parent's origin), each component
// with its settings, its children. Throws std::invalid_argument when an asked-for field is on
// none of the object's components.
std::vector<std::string> ObjectLines(const SceneObject& object, const StateFilter& filter = {});
// "key = value (type)", texts in JSON quotes.
std::string PrefLine(const KeyValueStore& store, const KeyValueStore::Entry& entry);

}  // namespace minihub
