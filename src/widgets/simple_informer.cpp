/*
 * Keeps the notice text in a shared instance and shows or hides the window that reads it.
 */
#include "widgets/simple_informer.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/process_statics.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SimpleInformer);
MINIHUB_CLICKABLE(SimpleInformer, BtnOk);
MINIHUB_PROCESS_STATICS(SimpleInformer) {
  SimpleInformer::Instance = {};
}

void SimpleInformer::OnCreated() {
  Instance = this;
}

void SimpleInformer::OnSceneStart() {
  if (informerWindow) informerWindow->SetActive(false);
}

void SimpleInformer::ShowInfo(const std::string& text) {
  // Store the text before activating the window: the window copies it on becoming enabled and
  // would otherwise show the previous notice.
  currentText = text;
  if (informerWindow) informerWindow->SetActive(true);
}

void SimpleInformer::BtnOk() {
  if (informerWindow) informerWindow->SetActive(false);
}

}  // namespace minihub
