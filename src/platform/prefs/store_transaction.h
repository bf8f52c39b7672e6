// One player action that writes several keys which must agree (coins spent and the item
// unlocked; a reward paid and its claim time) writes them inside one StoreTransaction, so a
// crash in the middle leaves all of them or none:
//
//   StoreTransaction transaction(engine().prefs());
//   prefs.SetInt("shopcurrency", coins - price);
//   prefs.SetInt(unlockKey, 1);
//   // both are durable when `transaction` goes out of scope
//
// Reads inside the scope see the new values at once. Scopes nest (the outermost commits). The
// scope commits when it ends even when an exception leaves it: the values are already what
// the running app sees, and the file must agree with them.
#pragma once

#include "platform/prefs/key_value_store.h"

namespace minihub {

class StoreTransaction {
 public:
  explicit StoreTransaction(KeyValueStore& store) : store_(store) { store_.BeginTransaction(); }
  ~StoreTransaction() { store_.CommitTransaction(); }
  StoreTransaction(const StoreTransaction&) = delete;
  StoreTransaction& operator=(const StoreTransaction&) = delete;

 private:
  KeyValueStore& store_;
};

}  // namespace minihub
