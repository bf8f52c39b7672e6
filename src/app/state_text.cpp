/*
 * Turns live scene objects and stored preferences into lines of plain text. The tree listing walks
 * the surviving objects and then the current scene, parents before children; the detail listing
 * shows one object's settings, filtered against a cached fresh component of the same type, and its
 * run-time state on request. Both read settings through ComponentRegistry::Describe, and strings
 * go through one quoting helper, so they look alike in the tree, the details and the preferences.
 */
#include "app/state_text.h"

#include <map>
#include <stdexcept>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/session/console_state.h"

namespace minihub {
namespace {

// The name that asks `state PATH` for the object's activation count.
constexpr const char* kActivatedField = "activated";

// The text is dumped as a JSON string, so a line break inside it becomes \n and the result stays
// on one line. Non-ASCII characters are kept as they are, and invalid UTF-8 is replaced where the
// default handler would throw.
std::string Quoted(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Settings as a scene file would hold them, with numbers in the app's own forms.
std::string JsonText(const Json& value) {
  // Arrays and objects recurse so that floats nested in them get the same form; integers,
  // booleans, strings and null fall through to the plain dump.
  switch (value.type()) {
    case Json::value_t::number_float:
      // Narrowing to float drops the digits a widened float picks up: 0.1f held as a double would
      // dump as 0.10000000149011612.
      return FloatText(value.get<float>());
    case Json::value_t::array: {
      std::string text = "[";
      for (size_t i = 0; i < value.size(); i++) text += (i ? ", " : "") + JsonText(value[i]);
      return text + "]";
    }
    case Json::value_t::object: {
      std::string text = "{";
      bool first = true;
      for (auto it = value.begin(); it != value.end(); ++it) {
        text += (first ? "" : ", ") + Quoted(it.key()) + ": " + JsonText(it.value());
        first = false;
      }
      return text + "}";
    }
    default:
      return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

// A component's own text (a label's, a button caption's): its "text" setting when it has one.
std::string ComponentSummary(const Component& component) {
  std::string summary = component.TypeName();
  if (!component.enabled()) summary += " [disabled]";
  Json settings = ComponentRegistry::Instance().Describe(component);
  // The contains test must come before the indexing, because [] on a non-const Json object inserts
  // a null member for a missing key.
  if (settings.is_object() && settings.contains("text") && settings["text"].is_string())
    summary += " " + Quoted(settings["text"].get<std::string>());
  return summary;
}

// The settings of a fresh component of the component's type, made once per type.
const Json& DefaultSettings(const Component& component) {
  static std::map<std::string, Json> defaults;
  // Map nodes don't move, so a returned reference stays valid when later types are added.
  auto [it, made] = defaults.try_emplace(component.TypeName());
  if (made) {
    const ComponentType* type = ComponentRegistry::Instance().Find(component.TypeName());
    // An unregistered type gets an empty object, which makes each of its settings count as
    // different from the default.
    it->second = type != nullptr ? type->writeSettings(*type->create()) : Json::object();
  }
  return it->second;
}

// An object that is not live is dropped with its whole subtree. Roots come in at depth 1, so they
// sit two spaces in under the bracketed scene name, and a root's child gets four.
void AddTree(const SceneObject& object, int depth, std::vector<std::string>& lines) {
  if (!object.IsLive()) return;
  std::string line(static_cast<size_t>(depth) * 2, ' ');
  line += object.name();
  if (!object.activeSelf()) line += " [inactive]";
  std::string components;
  for (const auto& component : object.components()) {
    if (!component->IsLive()) continue;
    components += (components.empty() ? "" : ", ") + ComponentSummary(*component);
  }
  if (!components.empty()) line += " (" + components + ")";
  lines.push_back(std::move(line));
  for (const SceneObject* child : object.children()) AddTree(*child, depth + 1, lines);
}

}  // namespace

std::vector<std::string> SceneTreeLines(SceneManager& scenes) {
  std::vector<std::string> lines;
  if (!scenes.persistent().roots().empty()) {
    lines.push_back("[" + scenes.persistent().name() + "]");
    for (const SceneObject* root : scenes.persistent().roots()) AddTree(*root, 1, lines);
  }
  const std::string& name = scenes.current().name();
  lines.push_back(name.empty() ? "[no scene]" : "[" + name + "]");
  for (const SceneObject* root : scenes.current().roots()) AddTree(*root, 1, lines);
  return lines;
}

std::vector<std::string> ObjectLines(const SceneObject& object, const StateFilter& filter) {
  std::vector<std::string> lines;
  // Runs parallel to filter.fields; a name still unmarked at the end makes the call throw.
  std::vector<bool> found(filter.fields.size(), false);
  // Marks each asked-for name that matches; true when any does.
  auto asked = [&](const std::string& type, const std::string& field, const std::string& base) {
    bool any = false;
    // The loop doesn't stop at the first match: with both "text" and "Label.text" asked for, one
    // setting has to mark both.
    for (size_t i = 0; i < filter.fields.size(); i++) {
      const std::string& name = filter.fields[i];
      if (name == field || name == type + "." + field ||
          (!base.empty() && name == base + "." + field)) {
        found[i] = true;
        any = true;
      }
    }
    return any;
  };
  lines.push_back(object.Path());
  lines.push_back("  active: " + BoolText(object.activeSelf()) +
                  ", in hierarchy: " + BoolText(object.activeInHierarchy()));
  // asked() stands before filter.all because a short circuit would skip its marking, and a valid
  // name would then be reported as missing.
  if (asked("", kActivatedField, "") || filter.all)
    lines.push_back("  activated: " + IntText(object.activations()) +
                    (object.activations() == 1 ? " time" : " times"));
  const Vector3& p = object.transform().localPosition;
  if (filter.all || p.x != 0 || p.y != 0 || p.z != 0)
    lines.push_back("  position: " + FloatText(p.x) + ", " + FloatText(p.y) + ", " +
                    FloatText(p.z));
  for (const auto& component : object.components()) {
    if (!component->IsLive()) continue;
    const std::string& type = component->TypeName();
    // The type's line is printed even when all settings below it are at their defaults and left
    // out.
    lines.push_back("  " + type + (component->enabled() ? "" : " [disabled]"));
    Json settings = ComponentRegistry::Instance().Describe(*component);
    const Json& defaults = DefaultSettings(*component);
    for (auto it = settings.begin(); it != settings.end(); ++it) {
      // Evaluated on its own line for the same reason: the name is marked even when the setting
      // would be printed anyway.
      bool wanted = asked(type, it.key(), "");
      auto fresh = defaults.find(it.key());
      // A setting that the fresh component doesn't write at all is printed too.
      if (filter.all || wanted || fresh == defaults.end() || *fresh != it.value())
        lines.push_back("    " + it.key() + " = " + JsonText(it.value()));
    }
    // Run-time state: only on request, so that transcripts show what a session looks at.
    for (const ConsoleState::Entry* entry : ConsoleState::Instance().For(*component))
      if (asked(type, entry->field, entry->typeName) || filter.all)
        lines.push_back("    " + entry->field + " = " + entry->text(*component) + " (state)");
  }
  // Checked only after all components were seen, since a name needs to match just one of them. The
  // first unmatched name is reported and the collected lines are discarded.
  for (size_t i = 0; i < found.size(); i++)
    if (!found[i])
      throw std::invalid_argument("\"" + object.Path() + "\" has no field \"" + filter.fields[i] +
                                  "\"");
  std::string children;
  for (const SceneObject* child : object.children())
    if (child->IsLive()) children += (children.empty() ? "" : ", ") + child->name();
  if (!children.empty()) lines.push_back("  children: " + children);
  return lines;
}

std::string PrefLine(const KeyValueStore& store, const KeyValueStore::Entry& entry) {
  bool plain = !entry.key.empty();
  // The unsigned type matters: as signed chars, UTF-8 bytes from 0x80 up would be negative, pass
  // the c <= ' ' test and force quotes. A key such as a=b is quoted so that its own sign can't be
  // taken for the separator.
  for (unsigned char c : entry.key)
    if (c <= ' ' || c == '"' || c == '=' || c == '\\' || c == 0x7f) plain = false;
  std::string line = plain ? entry.key : Quoted(entry.key);
  // The entry supplies only key and type; the value is read from the store now, with the getter
  // for that type.
  switch (entry.type) {
    case PrefType::Int:
      return line + " = " + IntText(store.GetInt(entry.key)) + " (int)";
    case PrefType::Float:
      return line + " = " + FloatText(store.GetFloat(entry.key)) + " (float)";
    case PrefType::String:
      return line + " = " + Quoted(store.GetString(entry.key)) + " (string)";
  }
  return line;
}

}  // namespace minihub
