#include "platform/media/sprite_renderer.h"

#include "platform/engine/component_registry.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SpriteRenderer);

// Out of line, so the type's vtable (and its registration above) lives in this file.
SpriteRenderer::~SpriteRenderer() = default;

}  // namespace minihub
