/*
 * Runs the onBack list from two sources that meet in Pressed(): a back press that reaches the app,
 * and the "menu" message of the page in webView. OnEnabled makes both subscriptions, and
 * OnDisabled ends them with delegates built from the same method and object.
 */
#include "launch/back_button_handler.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/ui/clickable.h"
#include "platform/web/back_button.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(BackButtonHandler);
MINIHUB_CLICKABLE(BackButtonHandler, Pressed);

namespace {
using PageHandler = Delegate<void(WebView&, WebView::PageMessage)>;
}

void BackButtonHandler::OnEnabled() {
  BackButton::Of(engine()).OnPressed.Subscribe(
      Delegate<void()>::Of<&BackButtonHandler::Pressed>(*this));
  if (!webView) return;
  // webView is a public setting that can be reassigned while the component is enabled, so the view
  // actually subscribed to is kept here and OnDisabled unsubscribes from that one.
  subscribed_ = webView;
  subscribed_->OnPageMessage.Subscribe(PageHandler::Of<&BackButtonHandler::OnPageMessage>(*this));
}

void BackButtonHandler::OnDisabled() {
  BackButton::Of(engine()).OnPressed.Unsubscribe(
      Delegate<void()>::Of<&BackButtonHandler::Pressed>(*this));
  if (subscribed_)
    subscribed_->OnPageMessage.Unsubscribe(
        PageHandler::Of<&BackButtonHandler::OnPageMessage>(*this));
  subscribed_ = {};
}

void BackButtonHandler::OnPageMessage(WebView& view, WebView::PageMessage message) {
  if (message.type != "menu") return;
  if (view.pagePaused() || !view.isShowing()) {
    Log::Warning("BackButtonHandler: refused the page's \"menu\" (the game is not on screen)");
    return;
  }
  Pressed();
}

void BackButtonHandler::Pressed() {
  // As a button's click list: each handler contained, the list as it is now.
  const std::vector<Delegate<void()>> handlers = onBack;
  for (const auto& handler : handlers) engine().SafeCall(*this, "onBack", [&] { handler(); });
}

}  // namespace minihub
