// Runner commands for the simulated analytics SDK.
#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/session/session_commands.h"
#include "services/analytics.h"

namespace minihub {
namespace {

// Returns the value with its type word in front, so the text "5" and the integer 5 stay distinct
// in the transcript: text "5" against int 5.
std::string TypedValue(const AnalyticsParameter& parameter) {
  const auto& value = parameter.value();
  if (std::holds_alternative<std::string>(value))
    return "text \"" + std::get<std::string>(value) + "\"";
  if (std::holds_alternative<int64_t>(value))
    return "int " + std::to_string(std::get<int64_t>(value));
  // Doubles reuse the parameter's own formatting from Text(), keeping what follows the first '='.
  // For a text of "x=0.5" that gives "float 0.5". With no '=' present, find returns npos, npos + 1
  // wraps to 0 and the whole text is kept.
  if (std::holds_alternative<double>(value)) {
    std::string text = parameter.Text();
    return "float " + text.substr(text.find('=') + 1);
  }
  return "empty";
}

void PrintConfig(SimulatedAnalyticsSdk& sdk) {
  std::optional<bool> collection = sdk.collectionEnabled();
  std::optional<std::string> signUp = sdk.UserProperty(AnalyticsSdk::kSignUpMethodProperty);
  std::optional<std::chrono::milliseconds> timeout = sdk.sessionTimeout();
  // An empty optional prints as "unset", which keeps a setting nobody made apart from one set to
  // off. The timeout is cut to whole seconds by integer division: the 30 minutes set by Configure
  // are 1800000 ms and print as 1800 s, while 1999 ms would print as 1 s.
  Transcript::Print(
      "analytics config: apps " + IntText(sdk.appsCreated()) + ", collection " +
      (collection ? (*collection ? "on" : "off") : "unset") + ", " +
      AnalyticsSdk::kSignUpMethodProperty + " " + (signUp ? "\"" + *signUp + "\"" : "unset") +
      ", session timeout " +
      (timeout ? IntText(static_cast<int32_t>(timeout->count() / 1000)) + " s" : "unset") +
      ", checks " + IntText(sdk.checksStarted()));
  for (const auto& event : sdk.Events()) {
    std::string line = "  " + event.name;
    for (const auto& parameter : event.parameters)
      line += " " + parameter.name() + "=" + TypedValue(parameter);
    Transcript::Print(line);
  }
}

}  // namespace

MINIHUB_SESSION_COMMAND(
    analytics, "analytics status <Available|Unavailable...>|delay <ms>|hold|release|config",
    "sets what the next dependency check of the analytics SDK reports; hold "
    "keeps checks from ending until release, which waits for them and for "
    "the readiness subscribers; config prints what the SDK was configured "
    "with and every event sent, its parameters typed") {
  SimulatedAnalyticsSdk& sdk = SimulatedAnalyticsSdk::Install(engine);
  if (args.size() == 1 && args[0] == "config") {
    PrintConfig(sdk);
    return;
  }
  if (args.size() == 1 && args[0] == "hold") {
    sdk.HoldChecks();
    Transcript::Print("analytics checks held");
    return;
  }
  if (args.size() == 1 && args[0] == "release") {
    // Release has to come before the wait, because a check that is still held cannot end.
    sdk.ReleaseChecks();
    // Readiness runs on a worker: the transcript goes on once it (and its subscribers) ran.
    engine.workers().WaitIdle();
    Transcript::Print("analytics checks released");
    // A readiness subscriber's exception ends the notification and stays in the task.
    if (std::shared_ptr<Analytics> analytics = Analytics::Instance.Lock()) {
      // The task is null until OnSceneStart has started a check, hence the test before IsFaulted.
      std::shared_ptr<WorkTask> task = analytics->readinessTask();
      if (task && task->IsFaulted()) {
        try {
          // Rethrowing is how the stored exception's message is reached; both handlers only print,
          // so the command still ends normally.
          std::rethrow_exception(task->exception());
        } catch (const std::exception& e) {
          Transcript::Print(std::string("readiness ended by an exception: ") + e.what());
        } catch (...) {
          Transcript::Print("readiness ended by an exception");
        }
      }
    }
    return;
  }
  if (args.size() != 2)
    throw SessionError("expected: status <name>, delay <ms>, hold, release or config");
  if (args[0] == "status") {
    // Tries each value from 0 up to UnavailableOther and compares names exactly, case included.
    // This relies on the enumerators being contiguous and UnavailableOther being the last; one
    // added after it would be rejected as unknown.
    for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther); i++) {
      auto status = static_cast<DependencyStatus>(i);
      if (args[1] == DependencyStatusName(status)) {
        sdk.SetDependencyStatus(status);
        Transcript::Print(std::string("analytics dependency status: ") +
                          DependencyStatusName(status));
        return;
      }
    }
    throw SessionError("unknown dependency status \"" + args[1] + "\"");
  }
  if (args[0] == "delay") {
    std::optional<int32_t> ms = ParseInt(args[1]);
    // Both bounds are inclusive: 0 and 10000 pass, -1 and 10001 throw. Testing ms first keeps
    // unparsable text from being dereferenced.
    if (!ms || *ms < 0 || *ms > 10000)
      throw SessionError("delay: expected 0 to 10000 milliseconds");
    sdk.SetCheckDelay(std::chrono::milliseconds(*ms));
    Transcript::Print("analytics check delay: " + IntText(*ms) + " ms");
    return;
  }
  // Two-word input with a one-word subcommand, such as "hold x", also ends here.
  throw SessionError("unknown subcommand \"" + args[0] + "\"");
}

}  // namespace minihub
