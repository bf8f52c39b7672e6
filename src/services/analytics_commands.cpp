// Runner commands for the simulated analytics SDK.
#include <string>

#include "platform/engine/text.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/session/session_commands.h"

namespace minihub {

MINIHUB_SESSION_COMMAND(analytics, "analytics status <Available|Unavailable...>|delay <ms>",
                        "sets what the next dependency check of the analytics SDK reports") {
  if (args.size() != 2) throw SessionError("expected: status <name> or delay <ms>");
  SimulatedAnalyticsSdk& sdk = SimulatedAnalyticsSdk::Install(engine);
  if (args[0] == "status") {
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
    if (!ms || *ms < 0 || *ms > 10000)
      throw SessionError("delay: expected 0 to 10000 milliseconds");
    sdk.SetCheckDelay(std::chrono::milliseconds(*ms));
    Transcript::Print("analytics check delay: " + IntText(*ms) + " ms");
    return;
  }
  throw SessionError("unknown subcommand \"" + args[0] + "\"");
}

}  // namespace minihub
