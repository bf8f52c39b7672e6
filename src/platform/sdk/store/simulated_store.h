// SimulatedStore: the store of the headless build, the runner and tests, with the account it
// sells to.
//
//   auto account = StoreAccount::InMemory();                // or AtFile(...); outlives restarts
//   auto& store = SimulatedStore::Install(engine, account);  // before anything buys
//   store.QueueOutcome(PurchaseOutcome::Fail(PurchaseFailureReason::PaymentDeclined));
//   store.QueueOutcome(PurchaseOutcome::Pending());          // completes at CompletePending()
//   engine.StepFrames(2);                                    // reports arrive in later frames
//
// Its catalog is a data asset (data/store_catalog.json unless told otherwise). A purchase takes
// the next queued outcome (else it completes): complete (a new transaction with its receipt),
// fail with a reason, pending (paid later, at CompletePending) or deferred (the Apple
// extension's listener is told; it too waits for CompletePending). The account owns every
// non-consumable and subscription it paid for and keeps every paid purchase the app has not
// confirmed; at start-up the store delivers both again, and a restore delivers the owned ones.
// Each report is printed to the runner's transcript as "[store] ...".
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/store/store_purchasing.h"

namespace minihub {

// What the store's account holds: owned products and purchases not yet confirmed by the app.
// Kept in a file of its own (never in the app's store: a reinstall keeps what the account owns)
// or in memory. Every change is written at once, through a temporary file and a rename.
class StoreAccount {
 public:
  enum class State { Paying, Deferred, Unconfirmed };
  struct Transaction {
    std::string productId;
    std::string transactionId;
    std::string receipt;
    State state = State::Unconfirmed;
  };
  struct Owned {
    std::string transactionId;
    std::string receipt;
  };

  static std::shared_ptr<StoreAccount> InMemory();
  // Reads the file if it exists; an unreadable one is logged, moved aside (".corrupt") and the
  // account starts empty.
  static std::shared_ptr<StoreAccount> AtFile(std::filesystem::path file);
  // The account file that goes with the app's store file.
  static std::filesystem::path FileBeside(const std::filesystem::path& appStoreFile);

  const std::map<std::string, Owned>& owned() const { return owned_; }
  const std::vector<Transaction>& open() const { return open_; }
  bool Owns(const std::string& productId) const { return owned_.count(productId) != 0; }
  const Transaction* OpenFor(const std::string& productId) const;

  std::string NewTransactionId();
  void AddOwned(const std::string& productId, Owned owned);
  void AddOpen(Transaction transaction);
  // A pending or deferred purchase was paid: it now waits for the app to confirm it.
  void Pay(const std::string& transactionId, const std::string& receipt);
  void RemoveOpen(const std::string& transactionId);
  void Clear();

  const std::filesystem::path& file() const { return file_; }

  // Called after every save of an account file, with the file and the text it now holds: a
  // host whose files reach lasting storage only some time after a write (the browser's page)
  // keeps the text somewhere lasting at once. Set by the host; it outlives engines, as the
  // store does.
  static inline std::function<void(const std::filesystem::path& file, const std::string& text)>
      onSaved;

 private:
  void Save() const;
  void Load();

  std::filesystem::path file_;  // empty: in memory
  std::map<std::string, Owned> owned_;
  std::vector<Transaction> open_;
  uint64_t nextTransaction_ = 1;
};

struct PurchaseOutcome {
  enum class Kind { Complete, Fail, Pending, Deferred };
  Kind kind = Kind::Complete;
  PurchaseFailureReason reason = PurchaseFailureReason::Unknown;

  static PurchaseOutcome Complete() { return {}; }
  static PurchaseOutcome Fail(PurchaseFailureReason reason) { return {Kind::Fail, reason}; }
  static PurchaseOutcome Pending() { return {Kind::Pending}; }
  static PurchaseOutcome Deferred() { return {Kind::Deferred}; }
  std::string Text() const;  // "complete", "fail UserCancelled", "pending", "deferred"
};

class SimulatedStore : public StorePurchasing,
                       public AppleExtensions,
                       public std::enable_shared_from_this<SimulatedStore> {
 public:
  static constexpr const char* kDefaultCatalog = "data/store_catalog.json";

  SimulatedStore(Engine& engine, std::shared_ptr<StoreAccount> account, ProductCatalog catalog);

  // The engine's simulation, provided (as the engine's StorePurchasing too) on first use, its
  // store connection started. Without an account: the file beside the app's store when that is
  // a file, else one in memory. Without a catalog: the content's kDefaultCatalog (none, with an
  // error naming the file and field, when it cannot be read).
  static SimulatedStore& Install(Engine& engine, std::shared_ptr<StoreAccount> account = nullptr,
                                 std::optional<ProductCatalog> catalog = std::nullopt);

  // Knobs.
  void QueueOutcome(PurchaseOutcome outcome) { outcomes_.push_back(outcome); }
  PurchaseOutcome NextOutcome() const {
    return outcomes_.empty() ? PurchaseOutcome::Complete() : outcomes_.front();
  }
  void SetRestoreSucceeds(bool succeeds) { restoreSucceeds_ = succeeds; }
  // The next restore fails (as a store that refuses it would); each call adds one.
  void FailNextRestore() { restoreFailures_++; }
  // Held, the store stays unconnected (initializationComplete() false, no start-up deliveries)
  // until Release, even when its connection was due; Release connects it if one was.
  void Hold() { held_ = true; }
  void Release();
  bool held() const { return held_; }
  // The player cancels a pending or deferred purchase (by product or transaction id): it is no
  // longer open and the app hears it fail as UserCancelled. False when there is none.
  bool CancelPending(const std::string& id);
  // Pays every pending or deferred purchase; the app hears of each in a later frame.
  int CompletePending();

  StoreAccount& account() { return *account_; }
  size_t pendingReports() const { return pending_.size(); }
  int purchasesStarted() const { return purchasesStarted_; }

  // StorePurchasing.
  bool initializationComplete() const override { return initialized_; }
  const ProductCatalog& catalog() const override { return catalog_; }
  void RestoreTransactions(std::function<void(bool success)> done) override;
  const std::vector<Product>& products() const override { return products_; }
  void InitiatePurchase(const std::string& productId) override;
  void ConfirmPendingPurchase(const Product& product) override;
  AppleExtensions* GetAppleExtensions() override { return this; }

  // AppleExtensions.
  void RegisterPurchaseDeferredListener(std::function<void(const Product&)> listener) override {
    deferredListener_ = std::move(listener);
  }
  std::map<std::string, std::string> GetIntroductoryPriceDictionary() const override;

 private:
  struct Pending {
    int32_t frame;  // the frame that scheduled it; delivered in a later one
    std::function<void()> deliver;
  };

  void Connect();
  void Schedule(std::function<void()> deliver);
  void Pump();
  Product* Find(const std::string& productId);
  std::string MakeReceipt(const Product& product, const std::string& transactionId) const;
  // A paid purchase reaches the app: its product carries the transaction's receipt.
  void Deliver(const std::string& productId, const std::string& transactionId,
               const std::string& receipt);
  void Fail(const std::string& productId, PurchaseFailureReason reason);

  Engine& engine_;
  std::shared_ptr<StoreAccount> account_;
  ProductCatalog catalog_;
  std::vector<Product> products_;
  bool initialized_ = false;
  std::deque<PurchaseOutcome> outcomes_;
  bool restoreSucceeds_ = true;
  int restoreFailures_ = 0;
  bool held_ = false;
  bool connectHeld_ = false;  // a connection came due while held
  std::function<void(const Product&)> deferredListener_;
  int purchasesStarted_ = 0;

  std::vector<Pending> pending_;
  bool pumpPosted_ = false;
};

}  // namespace minihub
