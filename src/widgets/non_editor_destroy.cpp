/*
 * Destroys the owning object straight from the creation callback, whatever the platform or editor
 * flag.
 */
#include "widgets/non_editor_destroy.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(NonEditorDestroy);

void NonEditorDestroy::OnCreated() {
  Destroy(object());
}

}  // namespace minihub
