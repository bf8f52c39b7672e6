/*
 * Fills two labels and shows or hides infoWindow, with Instance as the way in for other code.
 * OnSceneStart closes the window, so a message shown before then is hidden again.
 */
#include "widgets/info_window.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/process_statics.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(InfoWindow);
MINIHUB_CLICKABLE(InfoWindow, OpenInfoWindow);
MINIHUB_CLICKABLE(InfoWindow, CloseInfoWindow);
MINIHUB_CALLABLE(InfoWindow, ShowMessage);
MINIHUB_PROCESS_STATICS(InfoWindow) {
  InfoWindow::Instance = {};
}

void InfoWindow::OnCreated() {
  Instance = this;
}

void InfoWindow::OnSceneStart() {
  CloseInfoWindow();
}

void InfoWindow::ShowMessage(const std::string& message, const std::string& title) {
  // Each label is checked by itself, so a missing or skipped one does not stop the other, or the
  // opening.
  if (!title.empty() && titleLabel) titleLabel->text = title;
  if (!message.empty() && messageLabel) messageLabel->text = message;
  OpenInfoWindow();
}

void InfoWindow::OpenInfoWindow() {
  if (infoWindow) infoWindow->SetActive(true);
}

void InfoWindow::CloseInfoWindow() {
  if (infoWindow) infoWindow->SetActive(false);
}

}  // namespace minihub
