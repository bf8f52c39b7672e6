// Clickable methods: the component operations that a scene file's click list may name.
//
// One line next to the component's registration makes an argument-free operation bindable:
//   MINIHUB_REGISTER_COMPONENT(PupupWindow);
//   MINIHUB_CLICKABLE(PupupWindow, OpenWindow);
// An operation registered for a base class is found on every derived component and is called
// virtually, so the most derived version runs. A scene file binds one by the target object's
// path, the method name and, optionally, the component's registered type name (the first
// component of the object that has the method otherwise):
//   {"target": "Canvas/Popup", "component": "PupupWindow", "method": "OpenWindow"}
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/delegate.h"
#include "platform/engine/fields.h"

namespace minihub {

class ClickableMethods {
 public:
  static ClickableMethods& Instance();

  template <class T, void (T::*Member)()>
  bool Register(const char* typeName, const char* method) {
    Add({typeName, method, [](Component& component) -> std::optional<Delegate<void()>> {
           T* target = dynamic_cast<T*>(&component);
           if (target == nullptr) return std::nullopt;
           return Delegate<void()>::Of<Member>(*target);
         }});
    return true;
  }

  // A delegate to `method` of `component` through a registration for its type or a base.
  std::optional<Delegate<void()>> Bind(Component& component, std::string_view method) const;
  // Binds `method` on object: on its first component of registered type `typeName`, or, when
  // typeName is empty, on its first component that has the method. The error text says why not.
  std::optional<Delegate<void()>> Bind(SceneObject& object, std::string_view typeName,
                                       std::string_view method, std::string* error) const;
  // "Type.Method" of every registration, in registration order.
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string typeName;
    std::string method;
    std::function<std::optional<Delegate<void()>>(Component&)> bind;
  };
  void Add(Entry entry);
  std::vector<Entry> entries_;
};

#define MINIHUB_CLICKABLE(Type, Method)                                   \
  [[maybe_unused]] static const bool minihubClickable_##Type##_##Method = \
      ::minihub::ClickableMethods::Instance()                             \
          .Register<Type, static_cast<void (Type::*)()>(&Type::Method)>(#Type, #Method)

// A click handler in a scene file: {"target": path, "component": type (optional), "method": name}.
template <>
struct FieldCodec<Delegate<void()>> {
  static void Read(const Json& j, Delegate<void()>& out, FieldContext& c);
  // Bound handlers cannot be named back; they print as "handler" (null once their target is gone).
  static Json Write(const Delegate<void()>& d);
};

}  // namespace minihub
