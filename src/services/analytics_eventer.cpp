/*
 * Builds one AnalitycsEvent from a name and string parameters and hands it to the current
 * Analytics instance, then writes a text dump if that instance is debugging. Examples() takes the
 * same path, so its samples reach the SDK like real events.
 */
#include "services/analytics_eventer.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/ui/clickable.h"
#include "services/analytics.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(AnalyticsEventer);
MINIHUB_CLICKABLE(AnalyticsEventer, Examples);

void AnalyticsEventer::AddLog(const std::string& eventName,
                              const std::vector<AnalyticsEventer_Parameter>& eventParameters) {
  Analytics* analytics = Analytics::Instance.get();
  if (analytics == nullptr) return;
  AnalitycsEvent event(eventName);
  for (const AnalyticsEventer_Parameter& parameter : eventParameters)
    event.AddParameter(AnalyticsParameter(parameter.parameterName, parameter.parameterValue));
  analytics->AddLog(event);
  // The dump follows analytics->AddLog, so it stands after the line "Logging a ... event." that
  // the instance itself writes when debugging.
  if (analytics->isDebug) {
    std::string dump = "EventName = " + eventName;
    for (const AnalyticsEventer_Parameter& parameter : eventParameters)
      dump += "\n" + parameter.ToString();
    Log::Info(dump);
  }
}

void AnalyticsEventer::Examples() {
  AddLog("eventName1", {});
  AddLog("eventName2", {{"Name1", "Value1"}, {"Name2", "Value2"}});
  AddLog("eventName3", {{"Name3", "Value3"}, {"Name4", "Value4"}, {"Name5", "Value5"}});
}

}  // namespace minihub
