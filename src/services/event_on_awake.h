// EventOnAwake: sends a designer-configured event once per install, when it is created.
//
// Only with oneshotEvent set; the stored key prefixKey + eventName marks the event as sent (it is
// written even when no Analytics instance was there to send it).
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "services/analytics_types.h"

namespace minihub {

class EventOnAwake : public Component {
 public:
  std::string eventName;
  std::vector<AnalyticsEventer_Parameter> parameters;
  bool oneshotEvent = false;
  std::string prefixKey;

  void LogEvent();
  void OnCreated() override { LogEvent(); }

  static void DescribeFields(FieldTable<EventOnAwake>& t) {
    t.Field("eventName", &EventOnAwake::eventName)
        .Field("parameters", &EventOnAwake::parameters)
        .Field("oneshotEvent", &EventOnAwake::oneshotEvent)
        .Field("prefixKey", &EventOnAwake::prefixKey);
  }
};

}  // namespace minihub
