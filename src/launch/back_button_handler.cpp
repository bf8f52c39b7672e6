/*
 * Connects a component to the phone's back button for as long as it is enabled, and passes each
 * press it receives on to its onBack handlers.
 */
#include "launch/back_button_handler.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/ui/clickable.h"
#include "platform/web/back_button.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(BackButtonHandler);
MINIHUB_CLICKABLE(BackButtonHandler, Pressed);

void BackButtonHandler::OnEnabled() {
  BackButton::Of(engine()).OnPressed.Subscribe(
      Delegate<void()>::Of<&BackButtonHandler::Pressed>(*this));
}

void BackButtonHandler::OnDisabled() {
  // The delegate is built from the same method and object as in OnEnabled, so that it matches the
  // subscription.
  BackButton::Of(engine()).OnPressed.Unsubscribe(
      Delegate<void()>::Of<&BackButtonHandler::Pressed>(*this));
}

void BackButtonHandler::Pressed() {
  // As a button's click list: each handler contained, the list as it is now.
  const std::vector<Delegate<void()>> handlers = onBack;
  for (const auto& handler : handlers) engine().SafeCall(*this, "onBack", [&] { handler(); });
}

}  // namespace minihub
