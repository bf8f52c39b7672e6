// The registry of component types by name, for scene files and for printing settings.
//
// Next to the component, in its .cpp:
//   MINIHUB_REGISTER_COMPONENT(LockItem);
// registers the type under its class name with its field table (DescribeFields, if it has one).
// Libraries of components are linked whole into programs that read scene files, so a type
// that only a scene file names is still there.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

struct ComponentType {
  std::string name;
  std::function<std::shared_ptr<Component>()> create;
  bool hasFrame = false;
  std::function<void(Component&, const Json&, FieldContext&)> readSettings;
  // One setting by name; `context` is the component's (errors name "Type.field").
  std::function<void(Component&, const std::string&, const Json&, const FieldContext&)> readField;
  std::function<Json(const Component&)> writeSettings;
  std::function<std::vector<std::string>()> fieldNames;
};

class ComponentRegistry {
 public:
  static ComponentRegistry& Instance();

  template <class T>
  bool Register(const char* name) {
    ComponentType type;
    type.name = name;
    type.create = [name] {
      auto component = std::make_shared<T>();
      SetRegisteredName(*component, name);
      return std::static_pointer_cast<Component>(component);
    };
    type.hasFrame = OverridesOnFrame<T>();
    if constexpr (HasFieldTable<T>) {
      type.readSettings = [](Component& c, const Json& j, FieldContext& context) {
        FieldsOf<T>().Read(static_cast<T&>(c), j, context);
      };
      type.readField = [](Component& c, const std::string& name, const Json& j,
                          const FieldContext& context) {
        FieldsOf<T>().ReadOne(static_cast<T&>(c), name, j, context);
      };
      type.writeSettings = [](const Component& c) {
        return FieldsOf<T>().Write(static_cast<const T&>(c));
      };
      type.fieldNames = [] {
        std::vector<std::string> names;
        for (const auto& entry : FieldsOf<T>().entries()) names.push_back(entry.name);
        return names;
      };
    } else {
      type.readSettings = [](Component&, const Json& j, FieldContext& context) {
        if (!j.is_object() || !j.empty()) context.Fail("this component has no settings");
      };
      type.readField = [](Component&, const std::string& name, const Json& j,
                          const FieldContext& context) {
        context.Member(name, &j).Fail("unknown field");
      };
      type.writeSettings = [](const Component&) { return Json::object(); };
      type.fieldNames = [] { return std::vector<std::string>{}; };
    }
    Add(std::move(type));
    return true;
  }

  const ComponentType* Find(const std::string& name) const;
  std::vector<std::string> Names() const;
  // The settings of a component as JSON (an empty object for unregistered types).
  Json Describe(const Component& component) const;

 private:
  void Add(ComponentType type);
  static void SetRegisteredName(Component& component, const char* name);
  std::map<std::string, ComponentType> types_;
};

#define MINIHUB_REGISTER_COMPONENT(Type)                        \
  [[maybe_unused]] static const bool minihubRegistered_##Type = \
      ::minihub::ComponentRegistry::Instance().Register<Type>(#Type)

}  // namespace minihub
