// Typed values as the console reads and prints them: an operation's arguments, its result, a
// field's new value and an event's arguments. Everything goes through the scene-file codecs
// (FieldCodec), so a console text means what the same value means in a scene file:
//   int 250, float 1.5, bool true, text as it stands, an enum by name (or number where the scene
//   files accept it), a reference by object path ("Canvas/Coins") or null.
//
//   FieldContext context = ConsoleContext(engine, "Canvas/Shop", "LockItem.Buy");
//   int32_t amount = ConsoleArgument<int32_t>("250", context);
//   std::string shown = ConsoleText(amount);   // "250"
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class Engine;

// A context whose references resolve against the engine's loaded scenes; RunDeferred resolves
// them once every argument is read.
struct ConsoleReading {
  DeferredResolutions deferred;
  FieldContext context;
  void RunDeferred();
};
void StartConsoleReading(ConsoleReading& reading, Engine& engine, const std::string& objectPath,
                         const std::string& what);

// The JSON a console word stands for when the target type is not a text: JSON if it parses
// (numbers, true, false, null, [lists], "quoted"), otherwise the word as a text (names, paths).
Json ConsoleJson(const std::string& word);

template <class T>
struct ConsoleHeld {
  using type = std::decay_t<T>;
  static type& Get(type& held) { return held; }
};
// A pointer argument is read as a reference and handed over as its target (null when none).
template <class T>
struct ConsoleHeld<T*> {
  using type = Ref<T>;
  static T* Get(type& held) { return held.get(); }
};

template <class T>
concept ConsoleReadable = requires(const Json& j, typename ConsoleHeld<T>::type& v,
                                   FieldContext& c) {
  FieldCodec<typename ConsoleHeld<T>::type>::Read(j, v, c);
};

template <class T>
concept ConsoleWritable = requires(const std::decay_t<T>& v) {
  FieldCodec<std::decay_t<T>>::Write(v);
};

template <class T>
requires ConsoleReadable<T>
void ReadConsoleArgument(const std::string& word, typename ConsoleHeld<T>::type& out,
                         FieldContext& context) {
  using Held = typename ConsoleHeld<T>::type;
  Json value = std::is_same_v<Held, std::string> ? Json(word) : ConsoleJson(word);
  FieldCodec<Held>::Read(value, out, context);
}

// What a parameter of type T takes, for usage texts: "int", "number", "true|false", "text",
// "Simple|Shop|...", "PATH".
template <class T>
std::string ConsoleTypeLabel() {
  using V = std::decay_t<T>;
  if constexpr (std::is_same_v<V, bool>) {
    return "true|false";
  } else if constexpr (std::is_integral_v<V>) {
    return "int";
  } else if constexpr (std::is_floating_point_v<V>) {
    return "number";
  } else if constexpr (std::is_same_v<V, std::string>) {
    return "text";
  } else if constexpr (NamedEnum<V>) {
    std::string names;
    for (const auto& [value, name] : EnumNames<V>::values)
      names += (names.empty() ? "" : "|") + std::string(name);
    return names;
  } else if constexpr (std::is_pointer_v<V>) {
    return "PATH";
  } else {
    return "value";
  }
}

std::string ConsoleTextOf(const Json& value);

// A value as the console prints it: texts in quotes, enums by name, references by path or null,
// a value the console cannot show as "(a value)".
template <class T>
std::string ConsoleText(const T& value) {
  using V = std::decay_t<T>;
  if constexpr (NamedEnum<V>) {
    return EnumName(value);
  } else if constexpr (std::is_pointer_v<V> &&
                       (std::is_base_of_v<Component, std::remove_pointer_t<V>> ||
                        std::is_same_v<std::remove_cv_t<std::remove_pointer_t<V>>, SceneObject>)) {
    if (value == nullptr) return "null";
    if constexpr (std::is_base_of_v<Component, std::remove_pointer_t<V>>)
      return value->object().Path();
    else
      return value->Path();
  } else if constexpr (std::is_base_of_v<Component, V>) {
    return value.object().Path();
  } else if constexpr (std::is_same_v<V, SceneObject>) {
    return value.Path();
  } else if constexpr (ConsoleWritable<V>) {
    return ConsoleTextOf(FieldCodec<V>::Write(value));
  } else {
    return "(a value)";
  }
}

}  // namespace minihub
