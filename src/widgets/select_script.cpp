/*
 * Switches panels through their active flags. The camera and photo panels are set as opposites in
 * one call, while the game container is only switched on here. Instance is replaced by each newly
 * created component.
 */
#include "widgets/select_script.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/process_statics.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SelectScript);
MINIHUB_CLICKABLE(SelectScript, ShowGame);
MINIHUB_CLICKABLE(SelectScript, OpenWebCamContainer);
MINIHUB_CLICKABLE(SelectScript, OpenCurrentPhotoContainer);
MINIHUB_PROCESS_STATICS(SelectScript) {
  SelectScript::Instance = {};
}

namespace {
void Show(const Ref<SceneObject>& object, bool active) {
  // A panel that is not set is skipped, so the others still switch.
  if (object) object->SetActive(active);
}
}  // namespace

void SelectScript::OnCreated() {
  Instance = this;
}

void SelectScript::ShowGame() {
  Show(gameContainer, true);
  // Returning to the game also closes an open photo panel.
  OpenWebCamContainer();
}

void SelectScript::OpenWebCamContainer() {
  Show(webCamContaner, true);
  Show(currentPhotoContaner, false);
}

void SelectScript::OpenCurrentPhotoContainer() {
  Show(webCamContaner, false);
  Show(currentPhotoContaner, true);
}

}  // namespace minihub
