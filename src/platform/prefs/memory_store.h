// An in-memory KeyValueStore for tests and tools: nothing reaches the disk.
//
// It is a plain copyable value. Tests own it outside the Engine and hand the same store to a
// new Engine to act out an app restart; a copy snapshots the saved state.
#pragma once

#include "platform/prefs/key_value_store.h"
#include "platform/prefs/pref_map.h"

namespace minihub {

class MemoryStore final : public KeyValueStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Flush() override {}
  std::vector<Entry> Keys() const override;

 private:
  PrefMap values_;
};

}  // namespace minihub
