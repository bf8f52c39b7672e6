// State the console shows on request: what a component keeps for itself at run time and no
// scene file sets (a lock item's `available`, a store button's subscription information).
// Read-only: `state PATH LockItem.available` and `get PATH LockItem.available` print it, `set`
// refuses it. Declared once, next to the component's registration:
//   MINIHUB_STATE(LockItem, available);
// An entry declared for a base class is found on every derived component.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/session/console_values.h"

namespace minihub {

class ConsoleState {
 public:
  struct Entry {
    std::string typeName;
    std::string field;
    std::function<bool(const Component&)> fits;  // the component is of the type or derived
    std::function<std::string(const Component&)> text;
  };

  static ConsoleState& Instance();

  template <auto Member>
  bool Register(const char* typeName, const char* field) {
    Add(MakeEntry<Member>(typeName, field, Member));
    return true;
  }

  // Every entry reaching component, in declaration order.
  std::vector<const Entry*> For(const Component& component) const;
  // The entry of `field` reaching component, named as "Type.field" (its own type or the one it
  // was declared for) or as a bare field name; null when none.
  const Entry* Find(const Component& component, std::string_view type,
                    std::string_view field) const;

 private:
  template <auto Member, class V, class T>
  static Entry MakeEntry(const char* typeName, const char* field, V T::*) {
    static_assert(std::is_base_of_v<Component, T>, "state of a component");
    return {typeName, field,
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [](const Component& c) { return ConsoleText(dynamic_cast<const T&>(c).*Member); }};
  }

  void Add(Entry entry);
  std::vector<Entry> entries_;
};

#define MINIHUB_STATE(Type, field)                                   \
  [[maybe_unused]] static const bool minihubState_##Type##_##field = \
      ::minihub::ConsoleState::Instance().Register<&Type::field>(#Type, #field)

}  // namespace minihub
