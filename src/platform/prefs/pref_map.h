// The typed key -> value table behind both stores: MemoryStore keeps its values here and
// SqliteStore mirrors its file here, so reads never touch the disk.
//
// Lookups take a string_view without building a std::string (heterogeneous hash lookup).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/prefs/key_value_store.h"

namespace minihub {

class PrefMap {
 public:
  // Alternatives are in PrefType order.
  using Value = std::variant<int32_t, float, std::string>;

  int32_t GetInt(std::string_view key, int32_t defaultValue) const;
  float GetFloat(std::string_view key, float defaultValue) const;
  std::string GetString(std::string_view key, std::string_view defaultValue) const;
  const Value* Find(std::string_view key) const;

  // The setters return true when the key was there already.
  bool SetInt(std::string_view key, int32_t value);
  bool SetFloat(std::string_view key, float value);
  bool SetString(std::string_view key, std::string_view value);

  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  // True when the key was there.
  bool Erase(std::string_view key);
  void Clear() { values_.clear(); }
  std::size_t Size() const { return values_.size(); }
  void Reserve(std::size_t count) { values_.reserve(count); }

  // Every key in key order (byte order) with its type.
  std::vector<KeyValueStore::Entry> Keys() const;

  static PrefType TypeOf(const Value& value) { return static_cast<PrefType>(value.index()); }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
      return std::hash<std::string_view>{}(key);
    }
  };

  Value& Slot(std::string_view key, bool& existed);

  std::unordered_map<std::string, Value, Hash, std::equal_to<>> values_;
};

}  // namespace minihub
