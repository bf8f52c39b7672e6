// Field tables: the settings of components and records, declared once next to the class and used
// to read scene files and to print settings and state.
//
//   class LockItem : public Component {
//    public:
//     int32_t itemIndex = 0;
//     TypeOfLock typeLock = TypeOfLock::Simple;
//     Ref<Label> priceLabel;
//     static void DescribeFields(FieldTable<LockItem>& table) {
//       table.Field("itemIndex", &LockItem::itemIndex)
//           .Field("typeLock", &LockItem::typeLock)
//           .Field("priceLabel", &LockItem::priceLabel);
//     }
//   };
//   class CustomCurrencyLI : public LockItem {
//     static void DescribeFields(FieldTable<CustomCurrencyLI>& table) {
//       table.Inherit<LockItem>().Field(...);
//     }
//   };
//
// A value type is readable when FieldCodec<V> knows it: booleans, integers, floats, texts, colours,
// vectors, enumerations with an EnumNames table, records with their own DescribeFields, lists of
// these, and Refs to scene objects and components (by path within the scene, resolved once every
// object of the scene exists). Asset types add their own FieldCodec next to their definition.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace minihub {

using Json = nlohmann::ordered_json;

// A content file that cannot be used; the text names the file, the object and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A parsed file that can tell where one of its values starts (the assets layer's JsonDocument),
// so that an error names the line and column.
class JsonPositions {
 public:
  // ":<line>:<column>", or "" when the value's place is unknown.
  virtual std::string PositionText(const Json* value) const = 0;

 protected:
  ~JsonPositions() = default;
};

// A text that the contexts of one file or object share: a copy counts a reference instead of
// copying the characters (a load copies a context for every field it reads). A context made by
// Member or Element only lends its parent's text (no count at all): a lent text reads the one it
// was lent from, which must outlive it, and a copy or a move of it shares that text's characters.
class SharedText {
 public:
  SharedText() = default;
  SharedText(std::string text)
      : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
  SharedText(const char* text) : SharedText(std::string(text)) {}
  SharedText(const SharedText& other) : text_(other.Owner().text_) {}
  SharedText(SharedText&& other) noexcept
      : text_(other.lent_ != nullptr ? other.lent_->text_ : std::move(other.text_)) {}
  SharedText& operator=(const SharedText& other) {
    if (this != &other) {
      text_ = other.Owner().text_;
      lent_ = nullptr;
    }
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept {
    if (this != &other) {
      text_ = other.lent_ != nullptr ? other.lent_->text_ : std::move(other.text_);
      lent_ = nullptr;
    }
    return *this;
  }

  // The text of `owner`, read through it while it lives (it must outlive the result).
  struct Lend {
    const SharedText& owner;
  };
  SharedText(Lend lend) : lent_(&lend.owner.Owner()) {}

  const std::string& str() const {
    const SharedText& owner = Owner();
    return owner.text_ != nullptr ? *owner.text_ : Empty();
  }
  operator const std::string&() const { return str(); }
  bool empty() const { return Owner().text_ == nullptr; }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  // A lent text always points at one that holds its own (lending from a lent one follows it).
  const SharedText& Owner() const { return lent_ != nullptr ? *lent_ : *this; }
  std::shared_ptr<const std::string> text_;
  const SharedText* lent_ = nullptr;
};

// How a context finds an object by path for references: a function, or lent from the context
// a Member or Element was made from, like SharedText (a copy holds the function itself).
class ObjectFinder {
 public:
  using Function = std::function<SceneObject*(const std::string& path)>;
  ObjectFinder() = default;
  template <class F>
  requires(!std::is_same_v<std::remove_cvref_t<F>, ObjectFinder> &&
           std::is_constructible_v<Function, F>) ObjectFinder(F&& find)
      : find_(std::forward<F>(find)) {}
  ObjectFinder(const ObjectFinder& other) : find_(other.Owner().find_) {}
  ObjectFinder(ObjectFinder&& other)
      : find_(other.lent_ != nullptr ? other.lent_->find_ : std::move(other.find_)) {}
  ObjectFinder& operator=(const ObjectFinder& other) {
    if (this != &other) {
      find_ = other.Owner().find_;
      lent_ = nullptr;
    }
    return *this;
  }
  ObjectFinder& operator=(ObjectFinder&& other) {
    if (this != &other) {
      find_ = other.lent_ != nullptr ? other.lent_->find_ : std::move(other.find_);
      lent_ = nullptr;
    }
    return *this;
  }

  struct Lend {
    const ObjectFinder& owner;
  };
  ObjectFinder(Lend lend) : lent_(&lend.owner.Owner()) {}

  SceneObject* operator()(const std::string& path) const { return Owner().find_(path); }
  explicit operator bool() const { return static_cast<bool>(Owner().find_); }

 private:
  const ObjectFinder& Owner() const { return lent_ != nullptr ? *lent_ : *this; }
  Function find_;
  const ObjectFinder* lent_ = nullptr;
};

// The field part of a context's place ("lockItems[0].items[2].price"). A context made by Member
// or Element keeps its parent's path and one step, and joins them into a text only when an error
// needs it or the context is copied (a copy may outlive the parent), so reading a field builds no
// text. Assigning or appending a text works as on a string.
class FieldPath {
 public:
  FieldPath() = default;
  FieldPath(std::string text) : text_(std::move(text)) {}
  FieldPath(const char* text) : text_(text) {}
  FieldPath(const FieldPath& other) : text_(other.str()) {}
  // A joined path moves its text; one that still refers to its parent is joined, as on a copy.
  FieldPath(FieldPath&& other)
      : text_(other.step_ == Step::None ? std::move(other.text_) : other.str()) {}
  FieldPath& operator=(const FieldPath& other) {
    if (this != &other) *this = other.str();
    return *this;
  }
  FieldPath& operator=(FieldPath&& other) {
    if (this != &other) *this = other.step_ == Step::None ? std::move(other.text_) : other.str();
    return *this;
  }
  FieldPath& operator=(std::string text) {
    text_ = std::move(text);
    parent_ = nullptr;
    step_ = Step::None;
    return *this;
  }
  FieldPath& operator=(const char* text) { return *this = std::string(text); }
  FieldPath& operator+=(const std::string& more) { return *this = str() + more; }

  std::string str() const;
  operator std::string() const { return str(); }
  bool empty() const { return step_ == Step::None ? text_.empty() : str().empty(); }

  // One step below `parent`, which must outlive the result: ".name" or "[index]".
  static FieldPath Member(const FieldPath& parent, const std::string& name);
  static FieldPath Element(const FieldPath& parent, size_t index);

 private:
  enum class Step : uint8_t { None, Name, Index };
  std::string text_;  // the whole path, or a Name step's name
  const FieldPath* parent_ = nullptr;
  size_t index_ = 0;
  Step step_ = Step::None;
};

// The reference resolutions of one reading (a scene file, a console line): they run once every
// object exists, each writing into the field storage it was read for. Each belongs to the
// top-level field whose read queued it; reading that field again (a prefab placement's override)
// drops the earlier ones, because the new value has replaced the storage they would write into.
class DeferredResolutions {
 public:
  void Add(std::function<void()> resolve) { list_.push_back(std::move(resolve)); }
  bool empty() const { return list_.empty(); }
  // Runs every resolution in order, those that running ones add too; each is freed once it ran.
  // `failed` gets the ContentError of one that failed, and the rest still run.
  template <class Failed>
  void RunAll(Failed&& failed) {
    for (size_t i = 0; i < list_.size(); i++) {
      std::function<void()> resolve = std::move(list_[i]);
      list_[i] = nullptr;
      if (!resolve) continue;
      try {
        resolve();
      } catch (const ContentError& e) {
        failed(e);
      }
    }
    Clear();
  }
  void Clear() {
    list_.clear();
    fields_.clear();
  }
  // The fields read so far will not be read again in this reading (a placement and its
  // overrides are done): their entries go, so that the table holds only the fields of the
  // placement being read and stays small however large the scene.
  void ForgetFields() {
    if (!fields_.empty()) fields_.clear();
  }

  // For FieldTable: a field of `owner` is about to be read (again).
  size_t BeginField(const void* owner, const void* field);
  // The resolutions from `start` on were queued by reading that field.
  void EndField(const void* owner, const void* field, size_t start);

 private:
  struct FieldKey {
    const void* owner;
    const void* field;
    bool operator==(const FieldKey&) const = default;
  };
  struct FieldKeyHash {
    size_t operator()(const FieldKey& key) const {
      return std::hash<const void*>()(key.owner) * 31 + std::hash<const void*>()(key.field);
    }
  };
  std::vector<std::function<void()>> list_;
  // The fields whose reads queued resolutions: where theirs are in list_.
  std::unordered_map<FieldKey, std::pair<size_t, size_t>, FieldKeyHash> fields_;
};

// Where a value is being read from, for error texts and for resolving references later.
// A context made by Member or Element reads its file, object path, note, field path and finder
// through the context it was made from, so it must not outlive that one; a copy holds its own.
struct FieldContext {
  SharedText file;        // "content/scenes/menu.json"
  SharedText objectPath;  // "Canvas/Coins" (empty outside scenes)
  FieldPath field;        // "Label.text", "lockItems[0].items[2].price"
  SharedText note;        // said after the problem: "(prefab \"Item\" in scenes/menu.json)"
  // The document and the value being read, for the line and column of an error.
  const JsonPositions* document = nullptr;
  const Json* value = nullptr;
  // When set, a bad member of an object is recorded here and the rest is still read, so that
  // one load reports every error of a file; the caller fails afterwards.
  std::vector<std::string>* errors = nullptr;
  // Finds an object by path for references; null outside scenes.
  ObjectFinder findObject;
  // Reference resolutions, run once every object exists; null outside scenes.
  DeferredResolutions* deferred = nullptr;

  [[noreturn]] void Fail(const std::string& problem) const;
  // The same context one level deeper: ".name" or "[3]"; `at` is the value found there. The
  // result refers to this context's path, so it must not outlive it (a copy of it may); made from
  // a temporary context, the result holds its whole path.
  FieldContext Member(const std::string& name, const Json* at = nullptr) const&;
  FieldContext Element(size_t index, const Json* at = nullptr) const&;
  FieldContext Member(const std::string& name, const Json* at = nullptr) const&&;
  FieldContext Element(size_t index, const Json* at = nullptr) const&&;
  // Runs read(); with an error list, a ContentError it throws is recorded instead of thrown.
  template <class F>
  void Collect(F&& read) const {
    if (errors == nullptr) return read();
    try {
      read();
    } catch (const ContentError& e) {
      errors->push_back(e.what());
    }
  }
};

std::string JsonTypeName(const Json& value);
// A text from a file, cut short for quoting in an error line.
std::string ShortText(const std::string& text);

template <class V, class Enable = void>
struct FieldCodec;  // static void Read(const Json&, V&, FieldContext&); static Json Write(const V&)

template <class Owner>
class FieldTable {
 public:
  struct Entry {
    std::string name;
    std::function<void(Owner&, const Json&, FieldContext&)> read;
    std::function<Json(const Owner&)> write;
    bool secret = false;
  };

  template <class V, class Base>
  requires std::is_base_of_v<Base, Owner> FieldTable& Field(const char* name, V Base::*member) {
    entries_.push_back(
        {name,
         [member](Owner& owner, const Json& value, FieldContext& context) {
           FieldCodec<V>::Read(value, owner.*member, context);
         },
         [member](const Owner& owner) { return FieldCodec<V>::Write(owner.*member); }});
    return *this;
  }

  // A text that holds a key or a password: read as any text, but printed (state, settings) only
  // as "(set)" or "(empty)", and never quoted in an error.
  template <class V, class Base>
  requires(std::is_base_of_v<Base, Owner>&& std::is_same_v<V, std::string>)
      FieldTable& Secret(const char* name, V Base::*member) {
    entries_.push_back({name,
                        [member](Owner& owner, const Json& value, FieldContext& context) {
                          FieldCodec<V>::Read(value, owner.*member, context);
                        },
                        [member](const Owner& owner) {
                          return Json((owner.*member).empty() ? "(empty)" : "(set)");
                        },
                        true});
    return *this;
  }

  // Every field of a base class, first.
  template <class Base>
  requires std::is_base_of_v<Base, Owner> FieldTable& Inherit();

  const std::vector<Entry>& entries() const { return entries_; }

  // Reads the members of a JSON object into owner; an unknown member is an error.
  void Read(Owner& owner, const Json& object, FieldContext& context) const {
    if (!object.is_object()) context.Fail("expected an object, found " + JsonTypeName(object));
    for (auto it = object.begin(); it != object.end(); ++it)
      ReadOne(owner, it.key(), it.value(), context);
  }

  // Reads one member; `context` is the owner's (the member's name is added here).
  void ReadOne(Owner& owner, const std::string& name, const Json& value,
               const FieldContext& context) const {
    FieldContext inner = context.Member(name, &value);
    inner.Collect([&] {
      const Entry* entry = Find(name);
      if (entry == nullptr) inner.Fail("unknown field");
      if (inner.deferred == nullptr) return entry->read(owner, value, inner);
      // What the field's earlier read queued would write into storage this read replaces.
      DeferredResolutions& deferred = *inner.deferred;
      const size_t start = deferred.BeginField(&owner, entry);
      struct End {
        DeferredResolutions& deferred;
        const void* owner;
        const void* entry;
        size_t start;
        ~End() { deferred.EndField(owner, entry, start); }
      } end{deferred, &owner, entry, start};
      entry->read(owner, value, inner);
    });
  }

  Json Write(const Owner& owner) const {
    Json out = Json::object();
    for (const Entry& entry : entries_) out[entry.name] = entry.write(owner);
    return out;
  }

  const Entry* Find(const std::string& name) const {
    for (const Entry& entry : entries_)
      if (entry.name == name) return &entry;
    return nullptr;
  }

 private:
  std::vector<Entry> entries_;
};

template <class T>
concept HasFieldTable = requires(FieldTable<T>& table) {
  T::DescribeFields(table);
};

// The table of T, described on first use (so base tables exist whatever the static init order).
template <class T>
requires HasFieldTable<T>
const FieldTable<T>& FieldsOf() {
  static const FieldTable<T> table = [] {
    FieldTable<T> t;
    T::DescribeFields(t);
    return t;
  }();
  return table;
}

template <class Owner>
template <class Base>
requires std::is_base_of_v<Base, Owner> FieldTable<Owner>
&FieldTable<Owner>::Inherit() {
  for (const auto& entry : FieldsOf<Base>().entries()) {
    entries_.push_back({entry.name,
                        [read = entry.read](Owner& owner, const Json& value, FieldContext& c) {
                          read(static_cast<Base&>(owner), value, c);
                        },
                        [write = entry.write](const Owner& owner) {
                          return write(static_cast<const Base&>(owner));
                        },
                        entry.secret});
  }
  return *this;
}

// Enumerations read and print by their names:
//   template <> struct EnumNames<TypeOfLock> {
//     static constexpr std::pair<TypeOfLock, const char*> values[] = {
//         {TypeOfLock::Simple, "Simple"}, {TypeOfLock::Shop, "Shop"}};
//   };
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires {
  EnumNames<E>::values;
};

template <NamedEnum E>
const char* EnumName(E value) {
  for (const auto& [v, name] : EnumNames<E>::values)
    if (v == value) return name;
  return "?";
}

// The codecs of the value types the engine knows.

template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& out, FieldContext& c) {
    if (!j.is_boolean()) c.Fail("expected true or false, found " + JsonTypeName(j));
    out = j.get<bool>();
  }
  static Json Write(bool v) { return v; }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static void Read(const Json& j, I& out, FieldContext& c) {
    if (!j.is_number_integer()) c.Fail("expected an integer, found " + JsonTypeName(j));
    if (j.is_number_unsigned()) {
      auto v = j.get<uint64_t>();
      if (v > static_cast<uint64_t>(std::numeric_limits<I>::max())) c.Fail("integer out of range");
      out = static_cast<I>(v);
      return;
    }
    auto v = j.get<int64_t>();
    if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
        (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<I>::max())))
      c.Fail("integer out of range");
    out = static_cast<I>(v);
  }
  static Json Write(I v) { return v; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static void Read(const Json& j, F& out, FieldContext& c) {
    if (!j.is_number()) c.Fail("expected a number, found " + JsonTypeName(j));
    // A double beyond the type's range has no value to become (the conversion is undefined).
    auto v = j.get<double>();
    if (v > std::numeric_limits<F>::max() || v < std::numeric_limits<F>::lowest())
      c.Fail("number out of range");
    out = static_cast<F>(v);
  }
  static Json Write(F v) { return v; }
};

template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& out, FieldContext& c) {
    if (!j.is_string()) c.Fail("expected a text, found " + JsonTypeName(j));
    out = j.get<std::string>();
  }
  static Json Write(const std::string& v) { return v; }
};

// An enumeration value by its name ("Shop") or by its number (1).
template <NamedEnum E>
struct FieldCodec<E> {
  static void Read(const Json& j, E& out, FieldContext& c) {
    using Number = std::underlying_type_t<E>;
    if (j.is_number_integer()) {
      std::string numbers;
      for (const auto& [v, n] : EnumNames<E>::values)
        numbers += (numbers.empty() ? "" : ", ") + std::string(n) + " = " +
                   std::to_string(static_cast<int64_t>(static_cast<Number>(v)));
      bool negative = !j.is_number_unsigned() && j.get<int64_t>() < 0;
      for (const auto& [v, n] : EnumNames<E>::values) {
        auto number = static_cast<int64_t>(static_cast<Number>(v));
        if (negative ? number == j.get<int64_t>()
                     : number >= 0 && static_cast<uint64_t>(number) == j.get<uint64_t>()) {
          out = v;
          return;
        }
      }
      c.Fail("unknown value " + j.dump() + " (one of: " + numbers + ")");
    }
    if (!j.is_string()) c.Fail("expected a name or a number, found " + JsonTypeName(j));
    std::string name = j.get<std::string>();
    for (const auto& [v, n] : EnumNames<E>::values)
      if (name == n) {
        out = v;
        return;
      }
    std::string known;
    for (const auto& [v, n] : EnumNames<E>::values)
      known += (known.empty() ? "" : ", ") + std::string(n);
    c.Fail("unknown value \"" + ShortText(name) + "\" (one of: " + known + ")");
  }
  static Json Write(E v) { return EnumName(v); }
};

// "#rrggbb", "#rrggbbaa" or [r, g, b] / [r, g, b, a] in 0..1.
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& out, FieldContext& c);
  static Json Write(const Color& v);
};

template <>
struct FieldCodec<Vector2> {
  static void Read(const Json& j, Vector2& out, FieldContext& c);
  static Json Write(const Vector2& v) { return Json::array({v.x, v.y}); }
};

template <>
struct FieldCodec<Vector3> {
  static void Read(const Json& j, Vector3& out, FieldContext& c);
  static Json Write(const Vector3& v) { return Json::array({v.x, v.y, v.z}); }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static void Read(const Json& j, std::vector<V>& out, FieldContext& c) {
    if (!j.is_array()) c.Fail("expected a list, found " + JsonTypeName(j));
    // Read in place: an element's reference resolution writes into the element it was read
    // for, so the list must not move once its elements are read.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); i++) {
      FieldContext inner = c.Element(i, &j[i]);
      FieldCodec<V>::Read(j[i], out[i], inner);
    }
  }
  static Json Write(const std::vector<V>& values) {
    Json out = Json::array();
    for (const V& v : values) out.push_back(FieldCodec<V>::Write(v));
    return out;
  }
};

template <class R>
requires(HasFieldTable<R> && !std::is_base_of_v<Component, R>) struct FieldCodec<R> {
  static void Read(const Json& j, R& out, FieldContext& c) { FieldsOf<R>().Read(out, j, c); }
  static Json Write(const R& v) { return FieldsOf<R>().Write(v); }
};

// A reference is the target's path within the scene ("Canvas/Coins"), or null.
// A component reference names the object; its first component of the type is taken.
// `assign` gets the context of the reference for its own errors.
void ResolveObjectReference(const Json& j, FieldContext& c,
                            std::function<void(SceneObject*, const FieldContext&)> assign);
Json ObjectReferenceText(const SceneObject* object);

template <class T>
struct FieldCodec<Ref<T>> {
  static void Read(const Json& j, Ref<T>& out, FieldContext& c) {
    ResolveObjectReference(j, c, [&out](SceneObject* object, const FieldContext& c) {
      if (object == nullptr) {
        out = nullptr;
        return;
      }
      if constexpr (std::is_same_v<T, SceneObject>) {
        out = object;
      } else {
        T* target = object->GetComponent<T>();
        if (target == nullptr) c.Fail("\"" + object->Path() + "\" has no such component");
        out = target;
      }
    });
  }
  static Json Write(const Ref<T>& ref) {
    T* target = ref.get();
    if (target == nullptr) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
      return ObjectReferenceText(target);
    } else {
      return ObjectReferenceText(&target->object());
    }
  }
};

}  // namespace minihub
