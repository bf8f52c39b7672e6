/*
 * Sends the configured event, then stores a flag so that later creations with the same key return
 * early.
 */
#include "services/event_on_awake.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/prefs/key_value_store.h"
#include "services/analytics_eventer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(EventOnAwake);

void EventOnAwake::LogEvent() {
  if (!oneshotEvent) return;
  KeyValueStore& prefs = engine().prefs();
  // Joined without a separator: "a" + "bc" and "ab" + "c" share the key "abc" and count as one
  // event.
  const std::string key = prefixKey + eventName;
  if (prefs.HasKey(key)) return;
  AnalyticsEventer::AddLog(eventName, parameters);
  prefs.SetInt(key, 1);
}

}  // namespace minihub
