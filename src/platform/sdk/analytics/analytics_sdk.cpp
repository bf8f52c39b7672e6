/*
 * Implements what is the same for every analytics SDK: status names, parameter text, chaining work
 * onto a dependency check and finding the engine's SDK. The lookup installs the simulation when
 * none was provided, so a real SDK has to be provided before the first lookup.
 */
#include "platform/sdk/analytics/analytics_sdk.h"

#include <charconv>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/portable/number_chars.h"
#include "platform/sdk/analytics/simulated_analytics_sdk.h"

namespace minihub {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available:
      return "Available";
    case DependencyStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
      return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
      return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdateRequired:
      return "UnavailableUpdateRequired";
    case DependencyStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case DependencyStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a number outside the enumerators. Without a default case, compilers can warn
  // when a new status has no name.
  return "UnavailableOther";
}

std::string AnalyticsParameter::Text() const {
  struct Visitor {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(int64_t v) const { return IntText(v); }
    std::string operator()(double v) const {
      char buffer[32];
      auto [end, error] = ToChars(buffer, buffer + sizeof buffer, v);
      return error == std::errc() ? std::string(buffer, end) : std::string("?");
    }
  };
  // An integer 3 named level gives "level=3"; an empty parameter gives just "=".
  return name_ + "=" + std::visit(Visitor{}, value_);
}

std::shared_ptr<WorkTask> DependencyCheck::ContinueWith(
    std::function<void(DependencyStatus)> next) const {
  // The continuation shares ownership of the status, so it may outlive this object, and loads it
  // only when it runs.
  return task_->ContinueWith(
      [status = status_, next = std::move(next)](WorkTask&) { next(status->load()); });
}

AnalyticsSdk& AnalyticsSdk::Of(Engine& engine) {
  if (AnalyticsSdk* sdk = engine.services().Get<AnalyticsSdk>()) return *sdk;
  return SimulatedAnalyticsSdk::Install(engine);
}

}  // namespace minihub
