// JournaledStore: a KeyValueStore that also hands every change, before its setter returns, to
// a journal that is durable at once where the store's own file is not yet (in the browser the
// store file reaches the page's storage some time after a write, and a reload or a closed tab
// in between would lose it; the page keeps the journal in its synchronous storage).
//
//   JournaledStore store(std::make_unique<SqliteStore>(file), [](const std::string& entry) {
//     return KeepSomewhereDurable(entry);
//   });
//   ...at the next start, over the store file as it was saved:
//   JournaledStore::Replay(store, entriesInOrder);
//
// An entry is a JSON list of changes: ["i", key, n], ["f", key, bit pattern], ["s", key, text],
// ["d", key] (deleted) and ["a"] (everything deleted). The writes of one transaction make one
// entry, written when the outermost transaction ends. Replaying every entry kept since the
// file was last saved, in order, over the saved file gives the values the app had: each change
// sets a value outright, so an entry the file holds already does no harm.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/prefs/key_value_store.h"

namespace minihub {

class JournaledStore final : public KeyValueStore {
 public:
  // Keeps one entry; false when it could not (the journal is full, or gone).
  using Journal = std::function<bool(const std::string& entry)>;

  JournaledStore(std::unique_ptr<KeyValueStore> inner, Journal journal);

  // Applies the entries to `store` in one transaction; entries that do not parse are skipped
  // with an error. Returns the number of changes applied.
  static int Replay(KeyValueStore& store, const std::vector<std::string>& entries);

  KeyValueStore& inner() { return *inner_; }

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const override;
  void SetInt(std::string_view key, int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Flush() override;
  void BeginTransaction() override;
  void CommitTransaction() override;
  std::vector<Entry> Keys() const override;
  std::filesystem::path FilePath() const override;

 private:
  void Add(std::string change);
  void Keep(const std::string& entry);

  std::unique_ptr<KeyValueStore> inner_;
  Journal journal_;
  int transactionDepth_ = 0;
  std::vector<std::string> pending_;  // the open transaction's changes
  bool failureReported_ = false;
};

}  // namespace minihub
