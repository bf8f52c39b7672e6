// Typed values as the console reads and prints them: an operation's arguments, its result, a
// field's new value and an event's arguments. Everything goes through the scene-file codecs
// (FieldCodec), so a console text means what the same value means in a scene file:
//   int 250, float 1.5, bool true, text as it stands, an enum by name (or number where the scene
//   files accept it), a reference by object path ("Canvas/Coins") or null.
//
//   FieldContext context = ConsoleContext(engine, "Canvas/Shop", "LockItem.Buy");
//   int32_t amount = ConsoleArgument<int32_t>("250", context);
//   std::string shown = ConsoleText(amount);   // "250"
//
// A value that no scene file holds (a store product, named by its id; a record the app keeps
// at run time) reads and prints through its own ConsoleValue, specialised beside its type and
// included where its operation or state is declared:
//   template <>
//   struct ConsoleValue<Product> {
//     static constexpr const char* kLabel = "PRODUCT-ID";  // for usage texts
//     static void Read(const std::string& word, Product& out, FieldContext& context);
//     static std::string Text(const Product& product);
//   };
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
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

// Empty unless specialised: the console then reads and prints T as a scene file would.
template <class T>
struct ConsoleValue {};

template <class T>
concept ConsoleReadsOwn = requires(const std::string& word, T& v, FieldContext& c) {
  ConsoleValue<T>::Read(word, v, c);
};

template <class T>
concept ConsoleShowsOwn = requires(const T& v) {
  { ConsoleValue<T>::Text(v) } -> std::convertible_to<std::string>;
};

template <class T>
concept ConsoleReadable = ConsoleReadsOwn<typename ConsoleHeld<T>::type> ||
    requires(const Json& j, typename ConsoleHeld<T>::type& v, FieldContext& c) {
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
  if constexpr (ConsoleReadsOwn<Held>) {
    ConsoleValue<Held>::Read(word, out, context);
  } else {
    Json value = std::is_same_v<Held, std::string> ? Json(word) : ConsoleJson(word);
    FieldCodec<Held>::Read(value, out, context);
  }
}

// What a parameter of type T takes, for usage texts: "int", "number", "true|false", "text",
// "Simple|Shop|...", "PATH".
template <class T>
std::string ConsoleTypeLabel() {
  using V = std::decay_t<T>;
  if constexpr (requires { ConsoleValue<V>::kLabel; }) {
    return ConsoleValue<V>::kLabel;
  } else if constexpr (std::is_same_v<V, bool>) {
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

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// A value as the console prints it: texts in quotes, enums by name, references by path or null,
// an empty optional as null, a value the console cannot show as "(a value)".
template <class T>
std::string ConsoleText(const T& value) {
  using V = std::decay_t<T>;
  if constexpr (ConsoleShowsOwn<V>) {
    return ConsoleValue<V>::Text(value);
  } else if constexpr (IsOptional<V>::value) {
    return value ? ConsoleText(*value) : "null";
  } else if constexpr (NamedEnum<V>) {
    return EnumName(value);
  } else if constexpr (std::is_pointer_v<V> &&
                       (std::is_base_of_v<Component, std::remove_pointer_t<V>> ||
                        std::is_same_v<std::remove_cv_t<std::remove_pointer_t<V>>, SceneObject>)) {
    if (value == nullptr) return "null";
    if constexpr (std::is_base_of_v<Component, std::remove_pointer_t<V>>)
      return value->object().Path();
    else
      return value->Path();
  } else if constexpr (std::is_pointer_v<V> &&
                       ConsoleWritable<std::remove_cv_t<std::remove_pointer_t<V>>>) {
    // A record found by a lookup: printed whole, or null when none was found.
    if (value == nullptr) return "null";
    return ConsoleTextOf(FieldCodec<std::remove_cv_t<std::remove_pointer_t<V>>>::Write(*value));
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

// Reads `words` as the parameters Args... (each a ContentError naming "argument N" when it does
// not read), then runs call(arguments...) and says what it returned: nothing for void.
template <class R, class... Args, class Call>
std::optional<std::string> ConsoleCall(Call&& call, const std::vector<std::string>& words,
                                       ConsoleReading& reading) {
  std::tuple<typename ConsoleHeld<Args>::type...> held{};
  [&]<size_t... I>(std::index_sequence<I...>) {
    (
        [&] {
          FieldContext argument = reading.context;
          argument.field += " argument " + std::to_string(I + 1);
          ReadConsoleArgument<Args>(words[I], std::get<I>(held), argument);
        }(),
        ...);
  }
  (std::index_sequence_for<Args...>{});
  reading.RunDeferred();
  return [&]<size_t... I>(std::index_sequence<I...>)->std::optional<std::string> {
    if constexpr (std::is_void_v<R>) {
      call(ConsoleHeld<Args>::Get(std::get<I>(held))...);
      return std::nullopt;
    } else {
      decltype(auto) result = call(ConsoleHeld<Args>::Get(std::get<I>(held))...);
      return ConsoleText(result);
    }
  }
  (std::index_sequence_for<Args...>{});
}

}  // namespace minihub
