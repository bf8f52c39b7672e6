#include "platform/media/sprite_renderer.h"

#include "platform/engine/component_registry.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SpriteRenderer);

}  // namespace minihub
