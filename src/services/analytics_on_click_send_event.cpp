/*
 * A click and a direct LogEvent() call both end in AnalyticsEventer::AddLog with the configured
 * fields unchanged; two clicks make two events.
 */
#include "services/analytics_on_click_send_event.h"

#include "platform/engine/component_registry.h"
#include "platform/ui/clickable.h"
#include "services/analytics_eventer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(Analytics_OnClickSendEvent);
MINIHUB_CLICKABLE(Analytics_OnClickSendEvent, LogEvent);
MINIHUB_CLICKABLE(Analytics_OnClickSendEvent, OnClick);

void Analytics_OnClickSendEvent::LogEvent() {
  AnalyticsEventer::AddLog(eventName, parameters);
}

}  // namespace minihub
