// Runner commands for network time, share links and the simulated network behind them.
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/text.h"
#include "platform/net/simulated_http_client.h"
#include "platform/sdk/links/simulated_dynamic_link_service.h"
#include "platform/session/session_commands.h"
#include "services/dynamic_link_generator.h"
#include "services/internet_time.h"

namespace minihub {

namespace {

// The brackets keep an empty list visible as "[]"; two items a and b give "[a, b]".
std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return "[" + text + "]";
}

// Turns a missing generator into a command error instead of a null dereference. Instance is looked
// up anew for each command, so no pointer is kept between them.
DynamicLinkGenerator& Generator() {
  if (!DynamicLinkGenerator::Instance) throw SessionError("no DynamicLinkGenerator in the scene");
  return *DynamicLinkGenerator::Instance;
}

}  // namespace

MINIHUB_SESSION_COMMAND(net, "net offline|online|date [TEXT]",
                        "sets what the simulated probe page answers (date: its date header, "
                        "the wall clock's when no TEXT)") {
  if (args.empty()) throw SessionError("expected offline, online or date");
  SimulatedHttpClient& net = SimulatedHttpClient::Install(engine);
  // offline and online must stand alone: "net offline now" matches no branch and ends as an
  // unknown subcommand.
  if (args[0] == "offline" && args.size() == 1) {
    net.SetOffline();
    Transcript::Print("network: offline");
  } else if (args[0] == "online" && args.size() == 1) {
    net.SetOnline();
    Transcript::Print("network: online");
  } else if (args[0] == "date") {
    std::string text;
    // Rejoins the words with single spaces, so a date can be typed without quotes. The text is not
    // checked here, which lets a malformed header be simulated too.
    for (size_t i = 1; i < args.size(); i++) text += (i > 1 ? " " : "") + args[i];
    // An absent value, not an empty text, selects the wall clock's date.
    net.SetDateHeader(args.size() > 1 ? std::optional<std::string>(text) : std::nullopt);
    Transcript::Print(args.size() > 1 ? "probe date header: \"" + text + "\""
                                      : "probe date header: the wall clock's");
  } else {
    throw SessionError("unknown subcommand \"" + ShortQuote(args[0]) + "\"");
  }
}

MINIHUB_SESSION_COMMAND(time, "time",
                        "checks the connection, then asks the scene's InternetTime for the "
                        "network time (printed when it comes, in a later frame)") {
  if (!args.empty()) throw SessionError("expected no arguments");
  InternetTime* host = nullptr;
  // Takes the first InternetTime found in root order. The assignment sits in the condition, so
  // host is null after the loop exactly when no root had one.
  for (SceneObject* root : engine.scenes().AllRoots())
    if ((host = root->GetComponentInChildren<InternetTime>()) != nullptr) break;
  if (host == nullptr) throw SessionError("no InternetTime in the scene");
  Transcript::Print("device time: " + InternetTime::DateTimeText(engine.clock().NowLocal()));
  // Blocks this thread until the probe answers or fails, so this line is printed before the time
  // request below starts.
  Transcript::Print(std::string("connected: ") + BoolText(InternetTime::CheckInternetConnection()));
  // The lambda captures nothing, so it can run after this command has returned.
  InternetTime::GetInternetTimeSafe(host, [](DateTime local) {
    Transcript::Print("network time: " + InternetTime::DateTimeText(local));
  });
}

MINIHUB_SESSION_COMMAND(link,
                        "link | link receive URL | link build [P1 P2 ...] | link short "
                        "ok|fail|cancel",
                        "share links: state, an incoming link (handled on the link service's "
                        "thread), the link for parameters, a short link that ends as told") {
  // Looked up before the arguments are read, so every form of the command, even an unknown one,
  // needs a generator in the scene.
  DynamicLinkGenerator& generator = Generator();
  if (args.empty()) {
    Transcript::Print(std::string("listening: ") + BoolText(generator.vantelInitialized));
    Transcript::Print("currentUrl: " + ShortQuote(generator.currentUrl, 200));
    // Outside input of any size: shown in part.
    Transcript::Print("lastRecievedUrl: " +
                      ShortQuote(DynamicLinkGenerator::lastRecievedUrl(), 200));
    Transcript::Print("inputParameters: " + ShortQuote(Joined(generator.inputParameters()), 200));
    return;
  }
  if (args[0] == "receive") {
    if (args.size() != 2) throw SessionError("expected one URL");
    auto& service = SimulatedDynamicLinkService::Install(engine);
    service.Receive(args[1]);
    // The URL is handled on another thread; waiting here keeps the next command from running ahead
    // of the delivery.
    service.WaitDelivered();
    return;
  }
  if (args[0] == "build") {
    // Replaces the generator's own list, which stays in place for later commands: "link build a b"
    // followed by "link short ok" requests a link for [a, b]. Without parameters it empties the
    // list.
    generator.paramList.assign(args.begin() + 1, args.end());
    std::optional<std::string> deep = DynamicLinkGenerator::DeepLink(generator.paramList);
    // With no deep link to show, the command ends quietly, but the new paramList remains.
    if (!deep) return;
    Transcript::Print("deep link: " + *deep);
    Transcript::Print("long link: " + generator.CreateLongLink().value_or(""));
    return;
  }
  if (args[0] == "short") {
    if (args.size() != 2) throw SessionError("expected ok, fail or cancel");
    // Left without a value on purpose of the chain below: each branch either assigns it or throws.
    ShortLinkResult::State outcome;
    if (args[1] == "ok")
      outcome = ShortLinkResult::State::Done;
    else if (args[1] == "fail")
      outcome = ShortLinkResult::State::Failed;
    else if (args[1] == "cancel")
      outcome = ShortLinkResult::State::Cancelled;
    else
      throw SessionError("expected ok, fail or cancel");
    // The outcome applies to the next short link, so it must be set before the request is made.
    // The transcript line also comes first, ahead of anything the request itself prints.
    SimulatedDynamicLinkService::Install(engine).SetNextShortLink(outcome);
    Transcript::Print("short link requested for " + Joined(generator.paramList) +
                      ", answer: " + args[1]);
    generator.CreateAndDisplayShortLinkAsync();
    return;
  }
  throw SessionError("unknown subcommand \"" + ShortQuote(args[0]) + "\"");
}

}  // namespace minihub
