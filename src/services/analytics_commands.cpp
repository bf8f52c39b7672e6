// Runner commands for the simulated analytics SDK.
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"
#include "platform/session/session_commands.h"
#include "services/analytics.h"

namespace minihub {

MINIHUB_SESSION_COMMAND(analytics,
                        "analytics status <Available|Unavailable...>|delay <ms>|hold|release",
                        "sets what the next dependency check of the analytics SDK reports; hold "
                        "keeps checks from ending until release, which waits for them and for "
                        "the readiness subscribers") {
  SimulatedAnalyticsSdk& sdk = SimulatedAnalyticsSdk::Install(engine);
  if (args.size() == 1 && args[0] == "hold") {
    sdk.HoldChecks();
    Transcript::Print("analytics checks held");
    return;
  }
  if (args.size() == 1 && args[0] == "release") {
    sdk.ReleaseChecks();
    // Readiness runs on a worker: the transcript goes on once it (and its subscribers) ran.
    engine.workers().WaitIdle();
    Transcript::Print("analytics checks released");
    // A readiness subscriber's exception ends the notification and stays in the task.
    if (std::shared_ptr<Analytics> analytics = Analytics::Instance.Lock()) {
      std::shared_ptr<WorkTask> task = analytics->readinessTask();
      if (task && task->IsFaulted()) {
        try {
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
  if (args.size() != 2) throw SessionError("expected: status <name>, delay <ms>, hold or release");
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
