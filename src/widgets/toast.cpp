/*
 * Fades a label by elapsed game time and destroys the object once alpha reaches zero; DestroyToast
 * ends it early.
 */
#include "widgets/toast.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(Toast);
MINIHUB_CLICKABLE(Toast, DestroyToast);

void Toast::OnSceneStart() {
  startTime = engine().time().time;
}

void Toast::SetText(const std::string& text) {
  label = object().GetComponent<Label>();
  if (label) label->text = text;
}

void Toast::OnFrame() {
  if (!label) return;
  // With fadeTime 2 and 0.5 seconds gone, alpha is 1 - 0.25 = 0.75.
  float alpha = 1 - (engine().time().time - startTime) / fadeTime;
  label->SetAlpha(alpha);
  if (alpha <= 0) Destroy(object());
}

void Toast::DestroyToast() {
  Destroy(object());
}

}  // namespace minihub
