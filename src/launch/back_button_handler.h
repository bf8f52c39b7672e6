// BackButtonHandler: what the phone's back button does in a scene when no web view uses it.
//
//   "components": [{"type": "BackButtonHandler", "settings": {"onBack": [
//       {"target": "Canvas/Menu", "component": "OpenScene", "method": "Open"}]}}]
//
// While it is enabled, each press that reaches the app runs onBack in order (the game scene's
// way back to the menu, the same handlers as its menu button).
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "platform/engine/fields.h"
#include "platform/ui/clickable.h"

namespace minihub {

class BackButtonHandler : public Component {
 public:
  std::vector<Delegate<void()>> onBack;

  void Pressed();

  void OnEnabled() override;
  void OnDisabled() override;

  static void DescribeFields(FieldTable<BackButtonHandler>& t) {
    t.Field("onBack", &BackButtonHandler::onBack);
  }
};

}  // namespace minihub
