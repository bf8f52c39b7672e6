// The persistent key-value store: everything the player owns lives here.
//
// A key holds one typed value (a 32-bit integer, a 32-bit float or a text); reading it as
// another type gives the caller's default. Every setter returns only once the value is durable
// in the backend, so a value that was set is there at the next start whatever happens; inside
// a StoreTransaction (store_transaction.h) the writes become durable together when it ends.
// Stores are used from the frame thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace minihub {

enum class PrefType { Int, Float, String };

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = "") const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Writes are durable when their setter returns; Flush additionally folds pending
  // journal pages into the main file where the backend has such a thing.
  virtual void Flush() = 0;

  // Writes between the two reach the backend as one: all of them or, after a crash, none.
  // Reads see every write at once. Calls nest; the outermost end commits. Use StoreTransaction
  // rather than calling these directly.
  virtual void BeginTransaction() {}
  virtual void CommitTransaction() {}

  // The file that holds the values; empty for a store that has none.
  virtual std::filesystem::path FilePath() const { return {}; }

  // For inspection (the runner's `prefs` command): every key in key order with its type.
  struct Entry {
    std::string key;
    PrefType type;
  };
  virtual std::vector<Entry> Keys() const = 0;
};

}  // namespace minihub
