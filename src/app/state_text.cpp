#include "app/state_text.h"

#include <map>
#include <stdexcept>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"

namespace minihub {
namespace {

std::string Quoted(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Settings as a scene file would hold them, with numbers in the app's own forms.
std::string JsonText(const Json& value) {
  switch (value.type()) {
    case Json::value_t::number_float:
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
  if (settings.is_object() && settings.contains("text") && settings["text"].is_string())
    summary += " " + Quoted(settings["text"].get<std::string>());
  return summary;
}

// The settings of a fresh component of the component's type, made once per type.
const Json& DefaultSettings(const Component& component) {
  static std::map<std::string, Json> defaults;
  auto [it, made] = defaults.try_emplace(component.TypeName());
  if (made) {
    const ComponentType* type = ComponentRegistry::Instance().Find(component.TypeName());
    it->second = type != nullptr ? type->writeSettings(*type->create()) : Json::object();
  }
  return it->second;
}

bool Asked(const StateFilter& filter, const std::string& type, const std::string& field) {
  for (const std::string& asked : filter.fields)
    if (asked == field || asked == type + "." + field) return true;
  return false;
}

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
  lines.push_back(object.Path());
  lines.push_back("  active: " + BoolText(object.activeSelf()) +
                  ", in hierarchy: " + BoolText(object.activeInHierarchy()));
  const Vector3& p = object.transform().localPosition;
  if (filter.all || p.x != 0 || p.y != 0 || p.z != 0)
    lines.push_back("  position: " + FloatText(p.x) + ", " + FloatText(p.y) + ", " +
                    FloatText(p.z));
  std::vector<bool> found(filter.fields.size(), false);
  for (const auto& component : object.components()) {
    if (!component->IsLive()) continue;
    lines.push_back("  " + component->TypeName() + (component->enabled() ? "" : " [disabled]"));
    Json settings = ComponentRegistry::Instance().Describe(*component);
    const Json& defaults = DefaultSettings(*component);
    for (auto it = settings.begin(); it != settings.end(); ++it) {
      bool asked = Asked(filter, component->TypeName(), it.key());
      if (asked)
        for (size_t i = 0; i < filter.fields.size(); i++)
          if (Asked({false, {filter.fields[i]}}, component->TypeName(), it.key())) found[i] = true;
      auto fresh = defaults.find(it.key());
      if (filter.all || asked || fresh == defaults.end() || *fresh != it.value())
        lines.push_back("    " + it.key() + " = " + JsonText(it.value()));
    }
  }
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
  for (unsigned char c : entry.key)
    if (c <= ' ' || c == '"' || c == '=' || c == '\\' || c == 0x7f) plain = false;
  std::string line = plain ? entry.key : Quoted(entry.key);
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
