// Callable operations: the component operations that a scene file's click list and the console's
// `call` may name, each declared once, next to the component's registration.
//
//   MINIHUB_REGISTER_COMPONENT(PupupWindow);
//   MINIHUB_CLICKABLE(PupupWindow, OpenWindow);          // void(): a click list may bind it
//   MINIHUB_CALLABLE(LockItem, Buy);                     // any signature: `call` only, unless
//   void() MINIHUB_CALLABLE_AS(LockItem, SetPrice, void (LockItem::*)(int32_t));  // one of
//   overloads
//
// Every declaration is callable as `call PATH Type.Method ARGS...`, its arguments read and its
// result printed the way scene files read and print values (platform/session/console_values.h).
// One that takes no arguments can also be bound by a click list, whatever it returns; the two
// reach the same member. An operation registered for a base class is found on every derived
// component and is called virtually, so the most derived version runs. A scene file binds one
// by the target object's path, the method name and, optionally, the component's registered type
// name (the first component of the object that has the method otherwise):
//   {"target": "Canvas/Popup", "component": "PupupWindow", "method": "OpenWindow"}
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/delegate.h"
#include "platform/engine/fields.h"
#include "platform/session/console_values.h"

namespace minihub {

class ClickableMethods {
 public:
  struct Entry {
    std::string typeName;
    std::string method;
    std::vector<std::string> parameters;   // type labels, for usage texts
    std::function<bool(Component&)> fits;  // the component is of the type or derived from it
    // A delegate for a click list; null for an operation that takes arguments.
    std::function<std::optional<Delegate<void()>>(Component&)> bind;
    // Reads the words as the parameters, runs the operation and says what it returned (nothing
    // for void). Throws ContentError for a word that does not read.
    std::function<std::optional<std::string>(Component&, const std::vector<std::string>&,
                                             ConsoleReading&)>
        call;
    std::string Usage() const;  // "Type.Method int text"
  };

  static ClickableMethods& Instance();

  template <auto Member>
  bool Register(const char* typeName, const char* method) {
    Add(MakeEntry<Member>(typeName, method, Signature<decltype(Member)>{}));
    return true;
  }

  // A delegate to `method` of `component` through a registration for its type or a base.
  std::optional<Delegate<void()>> Bind(Component& component, std::string_view method) const;
  // Binds `method` on object: on its first component of registered type `typeName`, or, when
  // typeName is empty, on its first component that has the method. The error text says why not.
  std::optional<Delegate<void()>> Bind(SceneObject& object, std::string_view typeName,
                                       std::string_view method, std::string* error) const;
  // The declaration of `method` that reaches component: its own type's first, then a base's.
  const Entry* Find(Component& component, std::string_view method) const;
  // Every declaration reaching component, own type first.
  std::vector<const Entry*> For(Component& component) const;
  // "Type.Method" of every registration, in registration order.
  std::vector<std::string> Names() const;

 private:
  // Calls visit(entry) for each declaration of method reaching component, in For's order, until
  // it returns true.
  template <class Visit>
  void Reaching(Component& component, std::string_view method, Visit&& visit) const;
  template <class M>
  struct Signature;
  template <class R, class T, class... Args>
  struct Signature<R (T::*)(Args...)> {
    using Owner = T;
    using Result = R;
  };
  template <class R, class T, class... Args>
  struct Signature<R (T::*)(Args...) const> {
    using Owner = T;
    using Result = R;
  };

  template <auto Member, class R, class T, class... Args>
  static Entry MakeEntryFor(const char* typeName, const char* method) {
    static_assert(std::is_base_of_v<Component, T>, "an operation of a component");
    Entry entry;
    entry.typeName = typeName;
    entry.method = method;
    (entry.parameters.push_back(ConsoleTypeLabel<Args>()), ...);
    entry.fits = [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
    if constexpr (sizeof...(Args) == 0 && std::is_member_function_pointer_v<decltype(Member)>) {
      entry.bind = [](Component& component) -> std::optional<Delegate<void()>> {
        T* target = dynamic_cast<T*>(&component);
        if (target == nullptr) return std::nullopt;
        return Delegate<void()>::template Of<Member>(*target);
      };
    } else {
      entry.bind = [](Component&) -> std::optional<Delegate<void()>> { return std::nullopt; };
    }
    entry.call = [](Component& component, const std::vector<std::string>& words,
                    ConsoleReading& reading) -> std::optional<std::string> {
      T& target = dynamic_cast<T&>(component);
      return ConsoleCall<R, Args...>(
          [&target](auto&&... arguments) -> R {
            if constexpr (std::is_member_function_pointer_v<decltype(Member)>) {
              return (target.*Member)(std::forward<decltype(arguments)>(arguments)...);
            } else {
              (void)target;
              return Member(std::forward<decltype(arguments)>(arguments)...);
            }
          },
          words, reading);
    };
    return entry;
  }

  template <auto Member, class R, class T, class... Args>
  static Entry MakeEntry(const char* typeName, const char* method, Signature<R (T::*)(Args...)>) {
    return MakeEntryFor<Member, R, T, Args...>(typeName, method);
  }
  template <auto Member, class R, class T, class... Args>
  static Entry MakeEntry(const char* typeName, const char* method,
                         Signature<R (T::*)(Args...) const>) {
    return MakeEntryFor<Member, R, T, Args...>(typeName, method);
  }

  template <auto Function, class T, class R, class... Args>
  static Entry MakeStaticEntry(const char* typeName, const char* method, R (*)(Args...)) {
    return MakeEntryFor<Function, R, T, Args...>(typeName, method);
  }

 public:
  // A static operation of a component type, reached by `call` on any component of the type
  // (a click list binds members only).
  template <auto Function, class T>
  bool RegisterStatic(const char* typeName, const char* method) {
    Add(MakeStaticEntry<Function, T>(typeName, method, Function));
    return true;
  }

 private:
  void Add(Entry entry);
  std::vector<Entry> entries_;
};

// An argument-free operation (overloads resolved to the void() one).
#define MINIHUB_CLICKABLE(Type, Method)                                   \
  [[maybe_unused]] static const bool minihubClickable_##Type##_##Method = \
      ::minihub::ClickableMethods::Instance()                             \
          .Register<static_cast<void (Type::*)()>(&Type::Method)>(#Type, #Method)

// An operation of any signature with arguments the console can read.
#define MINIHUB_CALLABLE(Type, Method)                                   \
  [[maybe_unused]] static const bool minihubCallable_##Type##_##Method = \
      ::minihub::ClickableMethods::Instance().Register<&Type::Method>(#Type, #Method)

// One of several overloads, chosen by its member pointer type.
#define MINIHUB_CALLABLE_AS(Type, Method, MemberType)                                           \
  [[maybe_unused]] static const bool minihubCallable_##Type##_##Method =                        \
      ::minihub::ClickableMethods::Instance().Register<static_cast<MemberType>(&Type::Method)>( \
          #Type, #Method)

// A static operation of a component type, for `call` only.
#define MINIHUB_CALLABLE_STATIC(Type, Method)                            \
  [[maybe_unused]] static const bool minihubCallable_##Type##_##Method = \
      ::minihub::ClickableMethods::Instance().RegisterStatic<&Type::Method, Type>(#Type, #Method)

// A click handler in a scene file: {"target": path, "component": type (optional), "method": name}.
template <>
struct FieldCodec<Delegate<void()>> {
  static void Read(const Json& j, Delegate<void()>& out, FieldContext& c);
  // Bound handlers cannot be named back; they print as "handler" (null once their target is gone).
  static Json Write(const Delegate<void()>& d);
};

}  // namespace minihub
