/*
 * Steps through a list of sprites on a countdown in scaled time. Scene start finds the renderer
 * and picks the first index, the frame step runs the countdown, and NextSprite wraps the index
 * before ChangeSprite assigns the sprite.
 */
#include "widgets/sprite_renderer_sprite_changer.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SpriteRendererSpriteChanger);
MINIHUB_CLICKABLE(SpriteRendererSpriteChanger, NextSprite);
MINIHUB_CALLABLE(SpriteRendererSpriteChanger, ChangeSprite);

void SpriteRendererSpriteChanger::OnSceneStart() {
  spriteRenderer = object().GetComponent<SpriteRenderer>();
  if (!spriteRenderer || sprites.empty()) {
    SetEnabled(false);
    return;
  }
  // Relies on the upper bound being excluded: three sprites give 0, 1 or 2.
  currentSpriteNum = engine().random().Range(0, static_cast<int32_t>(sprites.size()));
  ChangeSprite(currentSpriteNum);
  timerChange = timeChange;
}

void SpriteRendererSpriteChanger::OnFrame() {
  timerChange -= engine().time().deltaTime;
  if (timerChange <= 0) {
    NextSprite();
    timerChange = timeChange;
  }
}

void SpriteRendererSpriteChanger::NextSprite() {
  if (sprites.empty()) return;
  currentSpriteNum++;
  // With three sprites, 2 becomes 3 and wraps to 0. The field is public, so a negative value is
  // caught too.
  if (currentSpriteNum < 0 || currentSpriteNum >= static_cast<int32_t>(sprites.size()))
    currentSpriteNum = 0;
  ChangeSprite(currentSpriteNum);
}

void SpriteRendererSpriteChanger::ChangeSprite(int32_t index) {
  // currentSpriteNum is not touched here, so after a direct call NextSprite continues from the old
  // index.
  if (index < 0 || index >= static_cast<int32_t>(sprites.size()) || !spriteRenderer) return;
  spriteRenderer->sprite = sprites[static_cast<size_t>(index)];
}

}  // namespace minihub
