#include "services/analytics_on_click_send_event.h"

#include "platform/engine/component_registry.h"
#include "services/analytics_eventer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(Analytics_OnClickSendEvent);

void Analytics_OnClickSendEvent::LogEvent() {
  AnalyticsEventer::AddLog(eventName, parameters);
}

}  // namespace minihub
