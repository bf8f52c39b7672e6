/*
 * Passes reads straight to a wrapped store, and follows each write with a line of JSON handed to a
 * journal callback. A setter changes the wrapped store first, then Change encodes the call and Add
 * either queues it, while a transaction is open, or has Keep write it as an entry of its own. The
 * outermost commit joins the queue into one entry. Replay goes the other way and turns entries
 * back into setter calls on a given store, so the kind letters and argument shapes written by the
 * setters must stay in step with the branches there.
 */
#include "platform/prefs/journaled_store.h"

#include <nlohmann/json.hpp>

#include <limits>

#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/portable/bit_cast.h"
#include "platform/prefs/store_transaction.h"

namespace minihub {

namespace {

// With its default handler dump throws on invalid UTF-8; replace writes U+FFFD in place of the bad
// bytes. SetInt("coins", 5) gives ["i","coins",5].
std::string Change(std::initializer_list<nlohmann::json> parts) {
  // Keys and texts are the app's own, but a stray byte must not lose the entry.
  return nlohmann::json(parts).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

JournaledStore::JournaledStore(std::unique_ptr<KeyValueStore> inner, Journal journal)
    : inner_(std::move(inner)), journal_(std::move(journal)) {}

int32_t JournaledStore::GetInt(std::string_view key, int32_t defaultValue) const {
  return inner_->GetInt(key, defaultValue);
}

float JournaledStore::GetFloat(std::string_view key, float defaultValue) const {
  return inner_->GetFloat(key, defaultValue);
}

std::string JournaledStore::GetString(std::string_view key, std::string_view defaultValue) const {
  return inner_->GetString(key, defaultValue);
}

bool JournaledStore::HasKey(std::string_view key) const {
  return inner_->HasKey(key);
}

std::vector<KeyValueStore::Entry> JournaledStore::Keys() const {
  return inner_->Keys();
}

std::filesystem::path JournaledStore::FilePath() const {
  return inner_->FilePath();
}

void JournaledStore::SetInt(std::string_view key, int32_t value) {
  inner_->SetInt(key, value);
  Add(Change({"i", key, value}));
}

void JournaledStore::SetFloat(std::string_view key, float value) {
  inner_->SetFloat(key, value);
  // The bits travel as an unsigned integer because JSON has no NaN or infinity and the bits also
  // keep the sign of -0. 0.5f is written as 1056964608 (0x3f000000).
  Add(Change({"f", key, BitCast<uint32_t>(value)}));
}

void JournaledStore::SetString(std::string_view key, std::string_view value) {
  inner_->SetString(key, value);
  Add(Change({"s", key, value}));
}

void JournaledStore::DeleteKey(std::string_view key) {
  inner_->DeleteKey(key);
  Add(Change({"d", key}));
}

void JournaledStore::DeleteAll() {
  inner_->DeleteAll();
  Add(Change({"a"}));
}

void JournaledStore::Flush() {
  inner_->Flush();
}

void JournaledStore::BeginTransaction() {
  transactionDepth_++;
  inner_->BeginTransaction();
}

void JournaledStore::CommitTransaction() {
  inner_->CommitTransaction();
  // The zero test comes before the decrement, so a commit without a begin cannot take the depth
  // below zero. With two nested transactions the inner end goes from 2 to 1 and returns; the outer
  // one reaches 0 and writes. A transaction without writes leaves no entry.
  if (transactionDepth_ == 0 || --transactionDepth_ > 0 || pending_.empty()) return;
  std::string entry;
  // Each change is already serialized, so commas and brackets are enough: ["i","a",1] and
  // ["d","b"] become [["i","a",1],["d","b"]].
  for (const std::string& change : pending_) entry += (entry.empty() ? "" : ",") + change;
  pending_.clear();
  Keep("[" + entry + "]");
}

void JournaledStore::Add(std::string change) {
  if (transactionDepth_ > 0)
    pending_.push_back(std::move(change));
  else
    Keep("[" + change + "]");
}

void JournaledStore::Keep(const std::string& entry) {
  // The journal is called before the flag is looked at, so entries are still offered after a
  // failure; the flag silences only the repeated error.
  if (journal_(entry) || failureReported_) return;
  failureReported_ = true;
  Log::Error(
      "The store's journal could not keep a change: changes made now may be lost if the "
      "app ends before the store file is saved");
}

int JournaledStore::Replay(KeyValueStore& store, const std::vector<std::string>& entries) {
  int applied = 0;
  StoreTransaction transaction(store);
  for (const std::string& entry : entries) {
    // With exceptions off, text that does not parse gives a discarded value, which fails the array
    // test below.
    nlohmann::json changes = nlohmann::json::parse(entry, nullptr, false);
    if (!changes.is_array()) {
      Log::Error("The store's journal holds an entry that is not a list of changes; skipped");
      continue;
    }
    for (const nlohmann::json& change : changes) {
      // The size test stands before the indexing, which would be invalid on a shorter array.
      const bool keyed =
          change.is_array() && change.size() >= 2 && change[0].is_string() && change[1].is_string();
      const std::string kind = change.is_array() && !change.empty() && change[0].is_string()
                                   ? change[0].get<std::string>()
                                   : "";
      if (kind == "a" && change.size() == 1) {
        store.DeleteAll();
      } else if (keyed && kind == "d" && change.size() == 2) {
        store.DeleteKey(change[1].get<std::string>());
      } else if (keyed && kind == "i" && change.size() == 3 && change[2].is_number_integer() &&
                 change[2] >= std::numeric_limits<int32_t>::min() &&
                 change[2] <= std::numeric_limits<int32_t>::max()) {
        // 99999999999 is an integer too, but fails the range test and is logged rather than
        // narrowed.
        store.SetInt(change[1].get<std::string>(), change[2].get<int32_t>());
      } else if (keyed && kind == "f" && change.size() == 3 && change[2].is_number_unsigned() &&
                 change[2] <= std::numeric_limits<uint32_t>::max()) {
        store.SetFloat(change[1].get<std::string>(), BitCast<float>(change[2].get<uint32_t>()));
      } else if (keyed && kind == "s" && change.size() == 3 && change[2].is_string()) {
        store.SetString(change[1].get<std::string>(), change[2].get<std::string>());
      } else {
        Log::Error(
            "The store's journal holds a change it cannot read: " +
            ShortQuote(change.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
        // Drops this change alone: the rest of its entry is still applied, and the count leaves it
        // out.
        continue;
      }
      applied++;
    }
  }
  return applied;
}

}  // namespace minihub
