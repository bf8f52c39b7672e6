// Analytics_OnClickSendEvent: sends a designer-configured event on every click of its object.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "services/analytics_types.h"

namespace minihub {

class Analytics_OnClickSendEvent : public Component {
 public:
  std::string eventName;
  std::vector<AnalyticsEventer_Parameter> parameters;

  void LogEvent();
  void OnClick() override { LogEvent(); }

  static void DescribeFields(FieldTable<Analytics_OnClickSendEvent>& t) {
    t.Field("eventName", &Analytics_OnClickSendEvent::eventName)
        .Field("parameters", &Analytics_OnClickSendEvent::parameters);
  }
};

}  // namespace minihub
