/*
 * Keeps values in a PrefMap and acts out the durability of a disk store. Mutators change the map
 * first and then call Wrote, so an onWrite hook sees the new value and may ask for Durable. While
 * a transaction is open, `committed_` holds the values from before it, and Durable answers from
 * that copy.
 */
#include "platform/prefs/memory_store.h"

namespace minihub {

int32_t MemoryStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return values_.GetInt(key, defaultValue);
}

float MemoryStore::GetFloat(std::string_view key, float defaultValue) const {
  return values_.GetFloat(key, defaultValue);
}

std::string MemoryStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return values_.GetString(key, defaultValue);
}

void MemoryStore::SetInt(std::string_view key, int32_t value) {
  values_.SetInt(key, value);
  Wrote();
}

void MemoryStore::SetFloat(std::string_view key, float value) {
  values_.SetFloat(key, value);
  Wrote();
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
  values_.SetString(key, value);
  Wrote();
}

bool MemoryStore::HasKey(std::string_view key) const {
  return values_.Has(key);
}

void MemoryStore::DeleteKey(std::string_view key) {
  values_.Erase(key);
  Wrote();
}

void MemoryStore::DeleteAll() {
  values_.Clear();
  Wrote();
}

void MemoryStore::BeginTransaction() {
  // Only the outermost begin takes the copy; a nested one would count the outer transaction's
  // unfinished writes as saved.
  if (transactionDepth_++ == 0) committed_ = values_;
}

void MemoryStore::CommitTransaction() {
  // A commit without a begin is ignored, and a nested one leaves the copy in place.
  if (transactionDepth_ > 0 && --transactionDepth_ == 0) committed_.Clear();
}

MemoryStore MemoryStore::Durable() const {
  // Starts from a fresh store, so the result has no hook and no open transaction.
  MemoryStore durable;
  durable.values_ = transactionDepth_ > 0 ? committed_ : values_;
  return durable;
}

std::vector<KeyValueStore::Entry> MemoryStore::Keys() const {
  return values_.Keys();
}

}  // namespace minihub
