// AnalyticsEventer: the one-line way to send an event with string parameters.
//
//   AnalyticsEventer::AddLog("Coin_" + categoryName, {});
//   AnalyticsEventer::AddLog("eventName2", {{"Name1", "Value1"}, {"Name2", "Value2"}});
//
// Without a live Analytics::Instance the event is dropped. With the instance's isDebug set, a
// dump ("EventName = ...", then one "Name = ...    ,    Value = ..." line per parameter) follows.
// As a component it carries Examples(), which a button can be bound to.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "services/analytics_types.h"

namespace minihub {

class AnalyticsEventer : public Component {
 public:
  static void AddLog(const std::string& eventName,
                     const std::vector<AnalyticsEventer_Parameter>& eventParameters = {});

  // Three sample events: no parameters, two, and three.
  void Examples();
};

}  // namespace minihub
