/*
 * Keeps component types in a map by name, filled by registration and read when a type is looked up
 * or a component's settings are written.
 */
#include "platform/engine/component_registry.h"

namespace minihub {

ComponentRegistry& ComponentRegistry::Instance() {
  // Built on first use, so static registrations in other .cpp files work in whatever order they
  // run.
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Add(ComponentType type) {
  std::string name = type.name;
  // Registering a name again replaces the earlier entry.
  types_[name] = std::move(type);
}

void ComponentRegistry::SetRegisteredName(Component& component, const char* name) {
  // Only the pointer is kept, so the text must outlive the component.
  component.registeredName_ = name;
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, type] : types_) names.push_back(name);
  return names;
}

Json ComponentRegistry::Describe(const Component& component) const {
  if (const ComponentType* type = Find(component.TypeName())) return type->writeSettings(component);
  return Json::object();
}

}  // namespace minihub
