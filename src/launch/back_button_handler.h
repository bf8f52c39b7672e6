// BackButtonHandler: what the phone's back button does in a scene when no web view uses it.
//
//   "components": [{"type": "BackButtonHandler", "settings": {"onBack": [
//       {"target": "Canvas/Menu", "component": "OpenScene", "method": "Open"}]}}]
//
// While it is enabled, each press that reaches the app runs onBack in order (the game scene's
// way back to the menu, the same handlers as its menu button). With a web view, its page's
// {"type":"menu"} (a game's own "Menu" button) runs them too, as the player asked for the menu;
// not while the page is held for an ad, when the player cannot have touched it.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/delegate.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/clickable.h"
#include "platform/web/web_view.h"

namespace minihub {

class BackButtonHandler : public Component {
 public:
  std::vector<Delegate<void()>> onBack;
  Ref<WebView> webView;  // optional: the page whose "menu" message counts as a press

  void Pressed();

  void OnEnabled() override;
  void OnDisabled() override;

  static void DescribeFields(FieldTable<BackButtonHandler>& t) {
    t.Field("onBack", &BackButtonHandler::onBack).Field("webView", &BackButtonHandler::webView);
  }

 private:
  void OnPageMessage(WebView& view, WebView::PageMessage message);

  Ref<WebView> subscribed_;
};

}  // namespace minihub
