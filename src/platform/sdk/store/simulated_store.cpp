/*
 * Simulates a store: it takes purchases, keeps them in an account that can live in a file, and
 * reports results to the app in later frames. InitiatePurchase writes the account first and then
 * schedules a report; Pump runs due reports, and Deliver routes a purchase to the app and closes
 * its transaction if the app confirms it. A transaction stays open until it is confirmed or
 * cancelled, and Connect delivers the paid ones again at the next start. The account saves itself
 * on every change, and loading a damaged file gives an empty account whose numbering moves ahead.
 */
#include "platform/sdk/store/simulated_store.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/assets/asset_database.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/portable/rename_no_replace.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/store/subscription_info.h"
#include "platform/session/session_commands.h"

namespace minihub {

namespace {

void Print(const std::string& line) {
  Transcript::Print("[store] " + line);
}

// These names are written to the account file and read back by StateFromName. Changing one makes
// files that hold the old name fail to load.
const char* StateName(StoreAccount::State state) {
  switch (state) {
    case StoreAccount::State::Paying:
      return "Paying";
    case StoreAccount::State::Deferred:
      return "Deferred";
    case StoreAccount::State::Unconfirmed:
      return "Unconfirmed";
  }
  return "Unconfirmed";
}

// Compares against StateName instead of a second table, so reading and writing can't drift apart.
// On an unknown name, out is left as it was.
bool StateFromName(const std::string& name, StoreAccount::State& out) {
  for (auto state : {StoreAccount::State::Paying, StoreAccount::State::Deferred,
                     StoreAccount::State::Unconfirmed}) {
    if (name == StateName(state)) {
      out = state;
      return true;
    }
  }
  return false;
}

std::string RequireString(const nlohmann::json& object, const char* name,
                          const std::string& where) {
  auto it = object.find(name);
  // A missing member and one of the wrong type fail alike, with the path in the message, such as
  // "open[2].receipt: expected a text". Load catches it and treats the whole file as unreadable.
  if (it == object.end() || !it->is_string())
    throw std::runtime_error(where + "." + name + ": expected a text");
  return it->get<std::string>();
}

// The highest transaction number the text of an account shows: that of a "TX<number>" id, or
// the one before "nextTransaction": <number>.
uint64_t HighestTransactionIn(std::string_view text) {
  // Reads the digits from a position on and gives 0 when there are none. "TX000012" read after its
  // TX gives 12.
  auto numberAt = [&](size_t at) {
    uint64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; at++) {
      // Stops before the next step could overflow: up to this bound, value * 10 + 9 still fits in
      // 64 bits. A longer run of digits gives the part read so far.
      if (value > (std::numeric_limits<uint64_t>::max() - 9) / 10) break;
      value = value * 10 + static_cast<uint64_t>(text[at] - '0');
    }
    return value;
  };
  uint64_t highest = 0;
  // A plain text search, because the text may not parse as JSON. It also finds ids inside
  // receipts, which can only raise the result.
  for (size_t at = text.find("TX"); at != std::string_view::npos; at = text.find("TX", at + 2))
    highest = std::max(highest, numberAt(at + 2));
  constexpr std::string_view kNext = "\"nextTransaction\"";
  if (size_t at = text.find(kNext); at != std::string_view::npos) {
    at = text.find_first_not_of(" \t\r\n:", at + kNext.size());
    // A stored next number of 13 means 12 was the last one issued. Zero is skipped, since
    // subtracting 1 would wrap round to the largest number.
    if (at != std::string_view::npos && numberAt(at) > 0)
      highest = std::max(highest, numberAt(at) - 1);
  }
  return highest;
}

}  // namespace

// The account.

std::shared_ptr<StoreAccount> StoreAccount::InMemory() {
  return std::make_shared<StoreAccount>();
}

std::shared_ptr<StoreAccount> StoreAccount::AtFile(std::filesystem::path file) {
  auto account = std::make_shared<StoreAccount>();
  // The file name must be set before Load, which reads from it. An account without one stays in
  // memory, and Save does nothing for it.
  account->file_ = std::move(file);
  account->Load();
  return account;
}

std::filesystem::path StoreAccount::FileBeside(const std::filesystem::path& appStoreFile) {
  return appStoreFile.parent_path() / "store-account.json";
}

// The result points into open_, so adding or removing a transaction invalidates it. Null means the
// product has nothing open. InitiatePurchase refuses a product that has an open transaction, which
// keeps new ones to one per product.
const StoreAccount::Transaction* StoreAccount::OpenFor(const std::string& productId) const {
  for (const Transaction& transaction : open_)
    if (transaction.productId == productId) return &transaction;
  return nullptr;
}

std::string StoreAccount::NewTransactionId() {
  std::string id = "TX" + PadInt(static_cast<int64_t>(nextTransaction_++), 6);
  // The advanced counter is saved before the id is handed out, so a restart doesn't issue the same
  // id again even if the purchase itself was never recorded.
  Save();
  return id;
}

void StoreAccount::AddOwned(const std::string& productId, Owned owned) {
  // Replaces an earlier entry: an account holds one transaction and receipt per owned product.
  owned_[productId] = std::move(owned);
  Save();
}

void StoreAccount::AddOpen(Transaction transaction) {
  open_.push_back(std::move(transaction));
  Save();
}

// Moves a waiting transaction to Unconfirmed and gives it the receipt it lacked, which makes
// Connect deliver it from then on. An unknown id changes no transaction.
void StoreAccount::Pay(const std::string& transactionId, const std::string& receipt) {
  for (Transaction& transaction : open_) {
    if (transaction.transactionId != transactionId) continue;
    transaction.state = State::Unconfirmed;
    transaction.receipt = receipt;
  }
  Save();
}

void StoreAccount::RemoveOpen(const std::string& transactionId) {
  std::erase_if(open_, [&](const Transaction& t) { return t.transactionId == transactionId; });
  Save();
}

// The transaction counter is kept, so purchases made after a clear don't reuse ids that the app
// may remember.
void StoreAccount::Clear() {
  owned_.clear();
  open_.clear();
  Save();
}

void StoreAccount::Save() const {
  if (file_.empty()) return;
  nlohmann::json json;
  json["nextTransaction"] = nextTransaction_;
  json["owned"] = nlohmann::json::object();
  for (const auto& [productId, owned] : owned_)
    json["owned"][productId] = {{"transactionId", owned.transactionId}, {"receipt", owned.receipt}};
  json["open"] = nlohmann::json::array();
  for (const Transaction& t : open_)
    json["open"].push_back({{"productId", t.productId},
                            {"transactionId", t.transactionId},
                            {"receipt", t.receipt},
                            {"state", StateName(t.state)}});
  // Through a temporary file, so that a crash leaves the old account or the new one.
  std::filesystem::path temporary = file_;
  temporary += ".tmp";
  std::error_code error;
  std::filesystem::create_directories(file_.parent_path(), error);
  // Kept in a variable so that onSaved receives exactly the bytes that went to the file.
  const std::string text = json.dump(2) + "\n";
  {
    // The inner block closes the stream before the rename; some platforms refuse to rename a file
    // that is still open.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    // Checked after the flush, so a full disk or a missing folder shows up here. Returning now
    // leaves the previous account file in place.
    if (!out) {
      Log::Error("The store account file " + temporary.string() + " couldn't be written");
      return;
    }
  }
  std::filesystem::rename(temporary, file_, error);
  if (error) {
    Log::Error("The store account file " + file_.string() +
               " couldn't be replaced: " + error.message());
    return;
  }
  // Reached only after the rename succeeded, so a listener is never told of an account that isn't
  // on disk.
  if (onSaved) onSaved(file_, text);
}

void StoreAccount::Load() {
  std::error_code error;
  // A kill during a save leaves its temporary file; the account file is the old one or the new.
  std::filesystem::path temporary = file_;
  temporary += ".tmp";
  std::filesystem::remove(temporary, error);
  // No file is the normal first start: the account keeps its initial state and nothing is logged.
  if (!std::filesystem::exists(file_, error)) return;
  std::string text;
  try {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream read;
    read << in.rdbuf();
    text = read.str();
    nlohmann::json json;
    try {
      json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
      // Rethrown as a plain message with the byte position, which the outer handler logs while it
      // sets the file aside.
      throw std::runtime_error("it is not valid JSON (it breaks off or goes wrong near byte " +
                               std::to_string(e.byte) + ")");
    }
    if (!json.is_object()) throw std::runtime_error("expected a JSON object");
    // Everything is read into locals and moved to the members only after the last check, so a bad
    // entry near the end can't leave half an account behind.
    std::map<std::string, Owned> owned;
    std::vector<Transaction> open;
    uint64_t next = 1;
    if (auto it = json.find("nextTransaction"); it != json.end()) {
      // Refuses negative numbers, fractions and text, none of which could be a transaction
      // counter.
      if (!it->is_number_unsigned()) throw std::runtime_error("nextTransaction: expected a count");
      next = it->get<uint64_t>();
    }
    if (auto it = json.find("owned"); it != json.end()) {
      if (!it->is_object()) throw std::runtime_error("owned: expected an object");
      for (auto entry = it->begin(); entry != it->end(); ++entry) {
        std::string where = "owned." + entry.key();
        if (!entry->is_object()) throw std::runtime_error(where + ": expected an object");
        owned[entry.key()] = {RequireString(*entry, "transactionId", where),
                              RequireString(*entry, "receipt", where)};
      }
    }
    if (auto it = json.find("open"); it != json.end()) {
      if (!it->is_array()) throw std::runtime_error("open: expected a list");
      for (size_t i = 0; i < it->size(); i++) {
        const nlohmann::json& entry = (*it)[i];
        std::string where = "open[" + std::to_string(i) + "]";
        if (!entry.is_object()) throw std::runtime_error(where + ": expected an object");
        Transaction t;
        t.productId = RequireString(entry, "productId", where);
        t.transactionId = RequireString(entry, "transactionId", where);
        t.receipt = RequireString(entry, "receipt", where);
        if (!StateFromName(RequireString(entry, "state", where), t.state))
          throw std::runtime_error(where + ".state: unknown state");
        open.push_back(std::move(t));
      }
    }
    owned_ = std::move(owned);
    open_ = std::move(open);
    // A stored 0 is raised to 1, so numbering starts at 1 at the lowest.
    nextTransaction_ = std::max<uint64_t>(next, 1);
  } catch (const std::exception& e) {
    // The app may hold marks of transactions this account issued (a paid coin pack), so the
    // ids go on past every one it could have issued: past the highest the unreadable text still
    // shows, and past the clock's count of microseconds, which no account reaches one purchase
    // at a time.
    auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // The larger of the two wins: if the text shows TX000012 and the clock stands far above 13,
    // numbering goes on from the clock. The inner limit of 1 keeps a clock set before 1970 from
    // turning into a huge unsigned number.
    nextTransaction_ = std::max<uint64_t>(HighestTransactionIn(text) + 1,
                                          static_cast<uint64_t>(std::max<int64_t>(now.count(), 1)));
    // Kept for a look, never overwritten: a second bad file goes beside the first.
    std::filesystem::path aside;
    for (int n = 1; n <= 1000; n++) {
      aside = file_;
      // The names tried are ".corrupt", ".corrupt-2", ".corrupt-3" and so on up to
      // ".corrupt-1000".
      aside += n == 1 ? std::string(".corrupt") : ".corrupt-" + std::to_string(n);
      error = RenameNoReplace(file_, aside);
      // Only a name already in use leads to another try. Success ends the loop, and so does any
      // other error, which a different name wouldn't cure.
      if (error != std::errc::file_exists) break;
    }
    if (error) {
      Log::Error("The store account file " + file_.string() + " cannot be read: " + e.what() +
                 "; it could not be moved aside (" + error.message() +
                 ") and the account starts empty");
      return;
    }
    Log::Error("The store account file " + file_.string() + " cannot be read: " + e.what() +
               "; it was moved to " + aside.string() + " and the account starts empty");
  }
}

std::string PurchaseOutcome::Text() const {
  switch (kind) {
    case Kind::Complete:
      return "complete";
    case Kind::Fail:
      return std::string("fail ") + EnumName(reason);
    case Kind::Pending:
      return "pending";
    case Kind::Deferred:
      return "deferred";
  }
  return "complete";
}

// The store.

SimulatedStore::SimulatedStore(Engine& engine, std::shared_ptr<StoreAccount> account,
                               ProductCatalog catalog)
    : engine_(engine), account_(std::move(account)), catalog_(std::move(catalog)) {
  // Turns each catalog entry into a product that the app can query. An entry without its own store
  // id uses its catalog id for both.
  for (const CatalogProduct& item : catalog_.products) {
    Product product;
    product.definition = {item.id, item.storeSpecificId.empty() ? item.id : item.storeSpecificId,
                          item.type};
    product.metadata = {item.priceText, item.title, item.description, item.currencyCode,
                        item.price};
    product.availableToPurchase = item.available;
    // Owned products carry their receipt from the start, before Connect has delivered anything.
    if (auto owned = account_->owned().find(item.id); owned != account_->owned().end()) {
      product.receipt = owned->second.receipt;
      product.transactionID = owned->second.transactionId;
    }
    products_.push_back(std::move(product));
  }
}

SimulatedStore& SimulatedStore::Install(Engine& engine, std::shared_ptr<StoreAccount> account,
                                        std::optional<ProductCatalog> catalog) {
  // An existing store is returned as it is, and the account and catalog passed in are then
  // ignored.
  if (auto* existing = engine.services().Get<SimulatedStore>()) return *existing;
  if (!account) {
    // The account follows the preferences: a file beside theirs when they have one, otherwise
    // memory, so a run that keeps no preferences leaves no account behind either.
    if (std::filesystem::path file = engine.prefs().FilePath(); !file.empty())
      account = StoreAccount::AtFile(StoreAccount::FileBeside(file));
    else
      account = StoreAccount::InMemory();
  }
  if (!catalog) {
    auto loaded = engine.assets().LoadData<ProductCatalog>(kDefaultCatalog);
    // Without a loadable catalog the store still starts, with no products, and once connected it
    // answers each purchase with ProductUnavailable.
    catalog = loaded ? *loaded : ProductCatalog{};
  }
  auto store = std::make_shared<SimulatedStore>(engine, std::move(account), std::move(*catalog));
  engine.services().Provide<SimulatedStore>(store);
  engine.services().Provide<StorePurchasing>(store);
  // Must come after make_shared: Schedule uses weak_from_this, which is still empty while the
  // constructor runs, so a connection started there would never be pumped.
  store->Connect();
  return *store;
}

// Queues a report for a later frame, tagged with the current one. One posted Pump serves all that
// is queued, and reports run in the order they were scheduled.
void SimulatedStore::Schedule(std::function<void()> deliver) {
  pending_.push_back({engine_.time().frameCount, std::move(deliver)});
  if (pumpPosted_) return;
  pumpPosted_ = true;
  engine_.Post([weak = weak_from_this()] {
    if (auto store = weak.lock()) store->Pump();
  });
}

void SimulatedStore::Pump() {
  // Cleared before any report runs, so that a Schedule call inside a report posts the next pump.
  pumpPosted_ = false;
  int32_t frame = engine_.time().frameCount;
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // A report scheduled in frame 10 is due in frame 11, since 10 < 11. One scheduled while frame
    // 11 is being pumped has 11 < 11 and stays.
    if (it->frame < frame) {
      // Due reports are moved out before any of them runs, because a report may call Schedule and
      // so change pending_ during the loop.
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // A report may schedule more; those wait for a later frame.
  for (Pending& report : due) {
    // Reports run app code, so an exception is logged and the remaining reports of this frame
    // still run.
    try {
      report.deliver();
    } catch (...) {
      Engine::LogException("Store report", std::current_exception());
    }
  }
  // Covers entries left over when no report scheduled anything new; if one did, its Schedule call
  // has already posted the pump.
  if (!pending_.empty() && !pumpPosted_) {
    pumpPosted_ = true;
    engine_.Post([weak = weak_from_this()] {
      if (auto store = weak.lock()) store->Pump();
    });
  }
}

void SimulatedStore::Connect() {
  Schedule([this] {
    if (held_) {
      // While the store is held, the attempt is only remembered, and Release repeats it. Until
      // then purchases fail with StoreUnavailable.
      connectHeld_ = true;
      return;
    }
    initialized_ = true;
    Print("initialised, " + IntText(static_cast<int64_t>(products_.size())) + " products");
    // Raised before the deliveries are scheduled, so the app learns of the products a frame before
    // their purchases arrive. Deliver only queues, so the account's lists don't change under the
    // loops below.
    OnInitialized.Raise(this, this, &catalog_);
    // What the app has not confirmed, then what the account owns, comes again.
    for (const StoreAccount::Transaction& t : account_->open())
      if (t.state == StoreAccount::State::Unconfirmed)
        Deliver(t.productId, t.transactionId, t.receipt);
    for (const auto& [productId, owned] : account_->owned()) {
      const StoreAccount::Transaction* open = account_->OpenFor(productId);
      // A lasting product that was bought but not confirmed is in both lists and was queued by the
      // loop above; skipping it here avoids delivering one transaction twice.
      if (open == nullptr || open->state != StoreAccount::State::Unconfirmed)
        Deliver(productId, owned.transactionId, owned.receipt);
    }
  });
}

Product* SimulatedStore::Find(const std::string& productId) {
  for (Product& product : products_)
    if (product.definition.id == productId) return &product;
  return nullptr;
}

// Builds the receipt as JSON text with the purchase time set to now. Stored receipts are handed
// out unchanged on a restore, so a subscription keeps its first expiry time.
std::string SimulatedStore::MakeReceipt(const Product& product,
                                        const std::string& transactionId) const {
  WallTime now = engine_.clock().NowUtc();
  nlohmann::json receipt = {{"Store", "SimulatedStore"},
                            {"TransactionID", transactionId},
                            {"ProductID", product.definition.id},
                            {"PurchaseTime", FormatIso8601(now)}};
  if (product.definition.type == ProductType::Subscription) {
    const CatalogProduct* item = catalog_.Find(product.definition.id);
    // The starting period is 30 days, 30 * 86400 = 2592000 seconds, and it stands when the product
    // has no catalog entry.
    std::chrono::seconds period{30 * 86400};
    if (item != nullptr) ParseStorePeriod(item->subscriptionPeriod, period);
    receipt["ExpiryTime"] = FormatIso8601(now + period);
    receipt["AutoRenewing"] = true;
    receipt["Cancelled"] = false;
    receipt["FreeTrial"] = item != nullptr && item->freeTrial;
  }
  return receipt.dump();
}

void SimulatedStore::Deliver(const std::string& productId, const std::string& transactionId,
                             const std::string& receipt) {
  // The texts are captured by value, because callers pass references into the account's lists,
  // which may have changed by the time the report runs.
  Schedule([this, productId, transactionId, receipt] {
    Product* product = Find(productId);
    // A product that has left the catalog is not reported, and its transaction stays in the
    // account.
    if (product == nullptr) return;
    product->receipt = receipt;
    product->transactionID = transactionId;
    Print("purchase complete: " + productId + " " + transactionId);
    // The app gets a copy, so what happens to the store's own entry during the call doesn't alter
    // the product being reported.
    Product delivered = *product;
    bool confirm = RoutePurchase(delivered);
    // Looked up only after the app code ran, since a handler may have confirmed the purchase
    // itself. A restored product usually has no open transaction, and then there is nothing to
    // confirm.
    const StoreAccount::Transaction* open = account_->OpenFor(productId);
    if (open == nullptr || open->transactionId != transactionId) return;
    if (confirm) {
      account_->RemoveOpen(transactionId);
      Print("purchase confirmed: " + productId + " " + transactionId);
    } else {
      // Left open, the purchase blocks another one of the same product with AlreadyPending until
      // ConfirmPendingPurchase closes it, and it comes again at the next connection.
      Print("purchase left open: " + productId + " " + transactionId);
    }
  });
}

void SimulatedStore::Fail(const std::string& productId, PurchaseFailureReason reason) {
  Schedule([this, productId, reason] {
    // Stands in for a product the catalog doesn't know, with only its id filled in, so that the
    // failure still reaches the app's listeners.
    Product unknown;
    unknown.definition.id = productId;
    Product* product = Find(productId);
    Print("purchase failed: " + productId + " " + EnumName(reason));
    RouteFailure(product != nullptr ? *product : unknown, reason);
  });
}

void SimulatedStore::InitiatePurchase(const std::string& productId) {
  purchasesStarted_++;
  Product* product = Find(productId);
  // The refusals come before an outcome is taken, so a refused purchase leaves the queued outcomes
  // for the next one. An open transaction is checked before ownership: a lasting product bought
  // but not yet confirmed gives AlreadyPending, not AlreadyOwned.
  if (!initialized_) return Fail(productId, PurchaseFailureReason::StoreUnavailable);
  if (product == nullptr || !product->availableToPurchase)
    return Fail(productId, PurchaseFailureReason::ProductUnavailable);
  if (account_->OpenFor(productId) != nullptr)
    return Fail(productId, PurchaseFailureReason::AlreadyPending);
  // A consumable can be bought again once its last transaction is closed; other types are recorded
  // as owned and refused the second time.
  bool lasting = product->definition.type != ProductType::Consumable;
  if (lasting && account_->Owns(productId))
    return Fail(productId, PurchaseFailureReason::AlreadyOwned);
  PurchaseOutcome outcome = NextOutcome();
  if (!outcomes_.empty()) outcomes_.pop_front();
  switch (outcome.kind) {
    case PurchaseOutcome::Kind::Fail:
      return Fail(productId, outcome.reason);
    case PurchaseOutcome::Kind::Pending:
    case PurchaseOutcome::Kind::Deferred: {
      bool deferred = outcome.kind == PurchaseOutcome::Kind::Deferred;
      std::string transactionId = account_->NewTransactionId();
      // Saved without a receipt, because nothing has been paid. The entry waits until
      // CompletePending pays it or CancelPending drops it.
      account_->AddOpen({productId, transactionId, "",
                         deferred ? StoreAccount::State::Deferred : StoreAccount::State::Paying});
      Print("purchase " + std::string(deferred ? "deferred" : "pending") + ": " + productId + " " +
            transactionId);
      // Only a deferred purchase is announced to the app; a pending one stays silent until it is
      // paid or cancelled.
      if (deferred) {
        Schedule([this, productId] {
          Product* waiting = Find(productId);
          if (waiting != nullptr && deferredListener_) deferredListener_(*waiting);
        });
      }
      return;
    }
    case PurchaseOutcome::Kind::Complete:
      break;
  }
  std::string transactionId = account_->NewTransactionId();
  std::string receipt = MakeReceipt(*product, transactionId);
  // Both entries are saved before the report is scheduled, so if the app is killed in between, the
  // next connection still delivers the purchase.
  if (lasting) account_->AddOwned(productId, {transactionId, receipt});
  account_->AddOpen({productId, transactionId, receipt, StoreAccount::State::Unconfirmed});
  Deliver(productId, transactionId, receipt);
}

void SimulatedStore::Release() {
  held_ = false;
  // The exchange clears the flag, so a second Release doesn't connect again. If no connection was
  // tried while the store was held, nothing starts here.
  if (std::exchange(connectHeld_, false)) Connect();
}

// Accepts a product id or a transaction id and cancels the first match that is still waiting. Paid
// transactions are passed over, and false means that nothing matched.
bool SimulatedStore::CancelPending(const std::string& id) {
  for (const StoreAccount::Transaction& t : account_->open()) {
    if (t.state == StoreAccount::State::Unconfirmed || (t.productId != id && t.transactionId != id))
      continue;
    // Copied because RemoveOpen destroys the entry that t refers to. For the same reason the loop
    // returns right after and doesn't go on.
    std::string productId = t.productId;
    account_->RemoveOpen(t.transactionId);
    Fail(productId, PurchaseFailureReason::UserCancelled);
    return true;
  }
  return false;
}

int SimulatedStore::CompletePending() {
  // Copied first, because paying and removing change the account's list, which must not happen
  // while it is being walked.
  std::vector<StoreAccount::Transaction> waiting;
  for (const StoreAccount::Transaction& t : account_->open())
    if (t.state != StoreAccount::State::Unconfirmed) waiting.push_back(t);
  for (const StoreAccount::Transaction& t : waiting) {
    Product* product = Find(t.productId);
    if (product == nullptr) {
      // Without a product no receipt can be made, so the transaction is dropped. It still counts
      // in the result: two waiting with one unknown gives 2.
      account_->RemoveOpen(t.transactionId);
      continue;
    }
    // The receipt is made at payment, so a subscription's period runs from now and not from the
    // day it was requested.
    std::string receipt = MakeReceipt(*product, t.transactionId);
    account_->Pay(t.transactionId, receipt);
    if (product->definition.type != ProductType::Consumable)
      account_->AddOwned(t.productId, {t.transactionId, receipt});
    Print("purchase paid: " + t.productId + " " + t.transactionId);
    // Without a connection it comes at the next start, as every unconfirmed purchase does.
    if (initialized_) Deliver(t.productId, t.transactionId, receipt);
  }
  return static_cast<int>(waiting.size());
}

void SimulatedStore::ConfirmPendingPurchase(const Product& product) {
  const StoreAccount::Transaction* open = account_->OpenFor(product.definition.id);
  // The transaction id must match too, so a product object kept from an earlier purchase can't
  // confirm a newer one. A second confirmation finds nothing open and does nothing.
  if (open == nullptr || open->transactionId != product.transactionID ||
      open->state != StoreAccount::State::Unconfirmed)
    return;
  account_->RemoveOpen(product.transactionID);
  Print("purchase confirmed: " + product.definition.id + " " + product.transactionID);
}

void SimulatedStore::RestoreTransactions(std::function<void(bool success)> done) {
  // Read before the counter goes down: with restoreFailures_ at 2, this call and the next are
  // refused, and the third can succeed.
  bool success = initialized_ && restoreSucceeds_ && restoreFailures_ == 0;
  if (restoreFailures_ > 0) restoreFailures_--;
  Print(std::string("restore ") + (success ? "started" : "refused"));
  if (success)
    for (const auto& [productId, owned] : account_->owned())
      Deliver(productId, owned.transactionId, owned.receipt);
  // Scheduled after the deliveries, so the app has received the restored purchases when done runs.
  // A refused restore also ends in a later frame, with false.
  Schedule([success, done = std::move(done)] {
    Print(std::string("restore finished: ") + BoolText(success));
    if (done) done(success);
  });
}

std::map<std::string, std::string> SimulatedStore::GetIntroductoryPriceDictionary() const {
  std::map<std::string, std::string> table;
  for (const CatalogProduct& item : catalog_.products) {
    if (item.introductoryPrice.empty()) continue;
    nlohmann::json entry = {{"price", item.introductoryPrice},
                            {"period", item.introductoryPeriod},
                            {"cycles", item.introductoryCycles}};
    // Keyed by the store's id where there is one, as in the product definitions. Each value is
    // itself a JSON text, and products without an introductory price are left out.
    table[item.storeSpecificId.empty() ? item.id : item.storeSpecificId] = entry.dump();
  }
  return table;
}

}  // namespace minihub
