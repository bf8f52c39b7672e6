/*
 * Copies the shared informer's text into a label on enabling, and passes the OK tap back to the
 * informer, which hides the window.
 */
#include "widgets/simple_informer_window.h"

#include "platform/engine/component_registry.h"
#include "platform/ui/clickable.h"
#include "widgets/simple_informer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SimpleInformerWindow);
MINIHUB_CLICKABLE(SimpleInformerWindow, BtnOk);

void SimpleInformerWindow::OnEnabled() {
  // Without an informer or a label, the label keeps its earlier text.
  if (SimpleInformer::Instance && textLabel)
    textLabel->text = SimpleInformer::Instance->currentText;
}

void SimpleInformerWindow::BtnOk() {
  if (SimpleInformer::Instance) SimpleInformer::Instance->BtnOk();
}

}  // namespace minihub
