/*
 * Shows and hides a popup through the active flag of one container, which scene start switches
 * off.
 */
#include "widgets/pupup_window.h"

#include "platform/engine/component_registry.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(PupupWindow);
MINIHUB_CLICKABLE(PupupWindow, OpenWindow);
MINIHUB_CLICKABLE(PupupWindow, CloseWindow);

void PupupWindow::OnCreated() {
  // The fallback must be in place before scene start, or CloseWindow would find nothing to hide.
  if (!windowContainer) windowContainer = object();
}

void PupupWindow::OnSceneStart() {
  CloseWindow();
}

void PupupWindow::OpenWindow() {
  if (windowContainer) windowContainer->SetActive(true);
}

void PupupWindow::CloseWindow() {
  if (windowContainer) windowContainer->SetActive(false);
}

}  // namespace minihub
