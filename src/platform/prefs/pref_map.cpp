/*
 * Keeps typed values in a hash table of variants and answers reads by the type the caller asks
 * for, without converting. Reads go through Find; the setters share Slot, which finds or creates
 * the entry and tells whether it was there. Key order exists only in the list that Keys builds.
 */
#include "platform/prefs/pref_map.h"

#include <algorithm>

namespace minihub {

// TypeOf casts the variant's index straight to PrefType, so reordering either list must stop the
// build here.
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<int>(PrefType::Int), PrefMap::Value>,
                   int32_t>);
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<int>(PrefType::Float), PrefMap::Value>,
                   float>);
static_assert(
    std::is_same_v<std::variant_alternative_t<static_cast<int>(PrefType::String), PrefMap::Value>,
                   std::string>);

// The pointer outlives later inserts, as a rehash does not move the elements, but not the key's
// removal.
const PrefMap::Value* PrefMap::Find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

// A missing key and a value of another type both end as a null pointer, and so as the default.
int32_t PrefMap::GetInt(std::string_view key, int32_t defaultValue) const {
  const Value* value = Find(key);
  const int32_t* typed = value ? std::get_if<int32_t>(value) : nullptr;
  return typed ? *typed : defaultValue;
}

float PrefMap::GetFloat(std::string_view key, float defaultValue) const {
  const Value* value = Find(key);
  const float* typed = value ? std::get_if<float>(value) : nullptr;
  return typed ? *typed : defaultValue;
}

std::string PrefMap::GetString(std::string_view key, std::string_view defaultValue) const {
  const Value* value = Find(key);
  const std::string* typed = value ? std::get_if<std::string>(value) : nullptr;
  return typed ? *typed : std::string(defaultValue);
}

PrefMap::Value& PrefMap::Slot(std::string_view key, bool& existed) {
  auto it = values_.find(key);
  existed = it != values_.end();
  // Value() is an int32_t of 0, a placeholder that the setter overwrites at once, changing the
  // alternative if needed.
  if (!existed) it = values_.emplace(std::string(key), Value()).first;
  return it->second;
}

bool PrefMap::SetInt(std::string_view key, int32_t value) {
  bool existed = false;
  Slot(key, existed) = value;
  return existed;
}

bool PrefMap::SetFloat(std::string_view key, float value) {
  bool existed = false;
  Slot(key, existed) = value;
  return existed;
}

bool PrefMap::SetString(std::string_view key, std::string_view value) {
  bool existed = false;
  Value& slot = Slot(key, existed);
  // Reuse the buffer when the key already holds a text.
  if (std::string* text = std::get_if<std::string>(&slot)) {
    text->assign(value);
  } else {
    slot = std::string(value);
  }
  return existed;
}

bool PrefMap::Erase(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  values_.erase(it);
  return true;
}

std::vector<KeyValueStore::Entry> PrefMap::Keys() const {
  std::vector<KeyValueStore::Entry> entries;
  entries.reserve(values_.size());
  for (const auto& [key, value] : values_) entries.push_back({key, TypeOf(value)});
  // The hash table has no useful order. Comparing bytes puts "B" before "a".
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.key < b.key; });
  return entries;
}

}  // namespace minihub
