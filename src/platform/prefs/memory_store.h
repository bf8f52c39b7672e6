// An in-memory KeyValueStore for tests and tools: nothing reaches the disk.
//
// It is a plain copyable value. Tests own it outside the Engine and hand the same store to a
// new Engine to act out an app restart; a copy snapshots the saved state. It keeps
// transactions as the disk store does, so a test can ask at any moment what a killed process
// would leave behind (Durable) and look at every such moment (onWrite).
#pragma once

#include <functional>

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
  void BeginTransaction() override;
  void CommitTransaction() override;
  std::vector<Entry> Keys() const override;

  // What the store would hold after a kill right now: every write outside a transaction and
  // those of transactions that ended.
  MemoryStore Durable() const;
  // Called after every write (tests that look at each moment a kill could come).
  std::function<void()> onWrite;

 private:
  void Wrote() const {
    if (onWrite) onWrite();
  }

  PrefMap values_;
  PrefMap committed_;  // the values when the open transaction began
  int transactionDepth_ = 0;
};

}  // namespace minihub
