// NetworkTimeLabel: asks InternetTime for the time when tapped (or bound to a button) and shows
// it on its object's label: "Network time 2024-01-15 12:00:00" (the device's time when the probe
// page cannot be read, as InternetTime gives it).
#pragma once

#include <string>

#include "platform/engine/clock.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class NetworkTimeLabel : public Component {
 public:
  std::string prefix = "Network time ";

  void ShowNetworkTime();

  static void DescribeFields(FieldTable<NetworkTimeLabel>& t) {
    t.Field("prefix", &NetworkTimeLabel::prefix);
  }

 private:
  void Show(const DateTime& local);
};

}  // namespace minihub
