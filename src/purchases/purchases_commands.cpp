// Runner commands that drive the simulated store and tap the store screen's buttons.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/sdk/store/simulated_store.h"
#include "platform/session/session_commands.h"
#include "platform/ui/button.h"
#include "platform/ui/input.h"
#include "platform/ui/label.h"
#include "purchases/iap_button_ui.h"

namespace minihub {

namespace {

// Takes the simulated store that is registered, or installs one when the engine has no store
// service at all. The SimulatedStore lookup has to come first: a store of another kind ends the
// command with an error, and no second store is installed beside it.
SimulatedStore& Store(Engine& engine) {
  if (auto* store = engine.services().Get<SimulatedStore>()) return *store;
  if (engine.services().Get<StorePurchasing>() != nullptr)
    throw SessionError("the store of this run is not simulated");
  return SimulatedStore::Install(engine);
}

// Every store button of the running scenes, hidden ones too, in hierarchy order. A product
// button without a UI button (the menu's, which take the store's deliveries at start) is not
// on screen and is left out.
std::vector<IAPButtonUI*> StoreButtons(Engine& engine) {
  std::vector<IAPButtonUI*> found;
  // A std::function, because a lambda held in auto cannot name itself to recurse. An object's own
  // buttons are added before those of its children, which gives the hierarchy order, and no active
  // check is made, so hidden ones get in.
  std::function<void(SceneObject&)> walk = [&](SceneObject& object) {
    if (object.GetComponent<Button>() != nullptr)
      for (IAPButtonUI* button : object.GetComponents<IAPButtonUI>()) found.push_back(button);
    for (SceneObject* child : object.children()) walk(*child);
  };
  for (SceneObject* root : engine.scenes().AllRoots()) walk(*root);
  return found;
}

void TapButton(Engine& engine, IAPButtonUI& button, const std::string& what) {
  // StoreButtons returns hidden buttons too, so the test is made here. activeInHierarchy also
  // covers a button that is hidden by an inactive parent.
  if (!button.object().activeInHierarchy())
    throw SessionError("the " + what + " button " + button.object().Path() + " is hidden");
  Transcript::Print("tap " + button.object().Path());
  Input::Of(engine).Tap(button.object());
}

std::string StateText(StoreAccount::State state) {
  switch (state) {
    case StoreAccount::State::Paying:
      return "pending";
    case StoreAccount::State::Deferred:
      return "deferred";
    case StoreAccount::State::Unconfirmed:
      return "not confirmed";
  }
  return "?";
}

void PrintCatalog(SimulatedStore& store) {
  StoreAccount& account = store.account();
  Transcript::Print(std::string("store: connected ") + BoolText(store.initializationComplete()) +
                    ", next purchase " + store.NextOutcome().Text());
  for (const Product& product : store.products()) {
    std::string line = "  " + product.definition.id + " " + product.metadata.localizedPriceString +
                       " " + EnumName(product.definition.type);
    if (!product.availableToPurchase) line += ", not for sale";
    if (account.Owns(product.definition.id)) line += ", owned";
    Transcript::Print(line);
  }
  for (const StoreAccount::Transaction& t : account.open())
    Transcript::Print("  open: " + t.productId + " " + t.transactionId + " " + StateText(t.state));
}

// The store screen as the player sees it: each button with what it shows.
void PrintScreen(Engine& engine) {
  std::vector<IAPButtonUI*> buttons = StoreButtons(engine);
  if (buttons.empty()) return;
  Transcript::Print("screen:");
  for (IAPButtonUI* button : buttons) {
    std::string line = "  " + button->object().Path() + " ";
    // A restore button sells no product, so its kind stands where the others show their id.
    line += button->buttonType == ProductButtonType::Restore ? "restore" : button->_productID;
    // A hidden button gets a line too, but without its texts, as the player cannot see them.
    if (!button->object().activeInHierarchy()) {
      Transcript::Print(line + " hidden");
      continue;
    }
    if (button->rewardLabel) line += " \"" + button->rewardLabel->text + "\"";
    if (button->priceLabel) line += " " + button->priceLabel->text;
    Transcript::Print(line);
  }
}

// Expects the whole argument list of "store next", so args[0] is "next" and args[1] the outcome;
// the caller must have checked that there are at least two. A failure needs a third, the reason,
// and the other outcomes refuse one.
PurchaseOutcome OutcomeArgs(const std::vector<std::string>& args) {
  const std::string& kind = args[1];
  if (kind == "complete" || kind == "pending" || kind == "deferred") {
    if (args.size() != 2) throw SessionError(kind + " takes no argument");
    if (kind == "complete") return PurchaseOutcome::Complete();
    return kind == "pending" ? PurchaseOutcome::Pending() : PurchaseOutcome::Deferred();
  }
  if (kind != "fail")
    throw SessionError("unknown outcome \"" + kind +
                       "\" (one of: complete, fail, pending, deferred, restore-fail)");
  // The list in the messages and the lookup below both read EnumNames, so a new reason needs no
  // change here. The lookup wants the exact name, capitals included.
  std::string reasons;
  for (const auto& [reason, name] : EnumNames<PurchaseFailureReason>::values)
    reasons += (reasons.empty() ? "" : ", ") + std::string(name);
  if (args.size() != 3) throw SessionError("fail: expected a reason (one of: " + reasons + ")");
  for (const auto& [reason, name] : EnumNames<PurchaseFailureReason>::values)
    if (args[2] == name) return PurchaseOutcome::Fail(reason);
  throw SessionError("unknown reason \"" + args[2] + "\" (one of: " + reasons + ")");
}

}  // namespace

MINIHUB_SESSION_COMMAND(store,
                        "store | store next complete|fail REASON|pending|deferred|restore-fail | "
                        "store complete-pending | store cancel ID | store hold | store connect | "
                        "store reinstall",
                        "shows the store's catalog with prices, owned products and open "
                        "purchases, decides how the next purchase (or restore) ends, pays the "
                        "pending ones or cancels one (by product or transaction id), holds the "
                        "store unconnected (through scene start, as the first line) until "
                        "connect, or clears the app's data as a reinstall does (run restart "
                        "next)") {
  // Fetched before the arguments are looked at, so even a bare "store" installs the simulated
  // store when there is none.
  SimulatedStore& store = Store(engine);
  if (args.empty()) {
    PrintCatalog(store);
    PrintScreen(engine);
    return;
  }
  const std::string& what = args[0];
  // Must come before the general "next" branch: OutcomeArgs does not know "restore-fail" and would
  // throw.
  if (what == "next" && args.size() == 2 && args[1] == "restore-fail") {
    store.FailNextRestore();
    Transcript::Print("next restore: fails");
    return;
  }
  // "cancel" and "next" take arguments, so they are handled before the size check that the
  // remaining words share.
  if (what == "cancel") {
    if (args.size() != 2) throw SessionError("cancel: expected a product or transaction id");
    if (!store.CancelPending(args[1]))
      throw SessionError("cancel: no pending or deferred purchase \"" + args[1] +
                         "\" (store lists the open ones)");
    Transcript::Print("purchase cancelled: " + args[1]);
    return;
  }
  if (what == "next") {
    if (args.size() < 2) throw SessionError("next: expected an outcome");
    // Parsed in full before it is queued, so a wrong reason leaves the store as it was.
    PurchaseOutcome outcome = OutcomeArgs(args);
    store.QueueOutcome(outcome);
    Transcript::Print("next purchase: " + outcome.Text());
    return;
  }
  if (args.size() != 1) throw SessionError(what + " takes no argument");
  if (what == "complete-pending") {
    int paid = store.CompletePending();
    Transcript::Print("purchases paid: " + IntText(paid));
    return;
  }
  if (what == "hold") {
    // A connection cannot be held back once it is made, so a late "hold" is an error and not a
    // silent no-op.
    if (store.initializationComplete())
      throw SessionError("hold: the store is connected already (hold is a session's first line)");
    store.Hold();
    Transcript::Print("store: held unconnected");
    return;
  }
  if (what == "connect") {
    if (!store.held()) throw SessionError("connect: the store is not held");
    store.Release();
    Transcript::Print("store: connecting");
    return;
  }
  // Clears the whole preference store, not just the purchase keys. The running scenes are not
  // rebuilt here, so a restart has to follow before the app starts from the empty data.
  if (what == "reinstall") {
    // The account is the store's, not the app's: it keeps what it owns.
    engine.prefs().DeleteAll();
    Transcript::Print("app data cleared; the store account keeps its purchases");
    return;
  }
  throw SessionError("unknown store command \"" + what +
                     "\" (one of: next, complete-pending, cancel, hold, connect, reinstall)");
}

MINIHUB_SESSION_COMMAND(buy, "buy ID", "taps the store button of product ID (next frame)") {
  if (args.size() != 1) throw SessionError("expected one product id");
  for (IAPButtonUI* button : StoreButtons(engine)) {
    // The kind is tested before the ids are compared. The first match in hierarchy order decides:
    // when it is hidden, TapButton throws and no later button is tried. To shape this purchase,
    // "store next" has to be given before "buy".
    if (button->buttonType != ProductButtonType::Purchase || button->productId != args[0]) continue;
    TapButton(engine, *button, args[0]);
    return;
  }
  throw SessionError("no store button sells \"" + args[0] + "\"");
}

MINIHUB_SESSION_COMMAND(restore, "restore", "taps the store's restore button (next frame)") {
  if (!args.empty()) throw SessionError("restore takes no argument");
  for (IAPButtonUI* button : StoreButtons(engine)) {
    // Takes the first restore button in hierarchy order; "store next restore-fail" has to come
    // earlier for this restore to fail.
    if (button->buttonType != ProductButtonType::Restore) continue;
    TapButton(engine, *button, "restore");
    return;
  }
  throw SessionError("this screen has no restore button");
}

}  // namespace minihub
