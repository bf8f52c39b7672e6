/*
 * Puts one sprite from the list on the renderer at creation, with WP8 sharing index 1 with
 * Android.
 */
#include "widgets/change_market_sprite.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "widgets/build_platform.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(ChangeMarketSprite);

void ChangeMarketSprite::OnCreated() {
  size_t index = CurrentBuildPlatform() == BuildPlatform::IOS ? 0 : 1;
  // A single sprite is enough for iOS; elsewhere index 1 is past its end, so the renderer keeps
  // what it had.
  if (index >= sprites.size()) {
    Log::Warning("ChangeMarketSprite on " + object().Path() + " has no sprite at index " +
                 IntText(static_cast<int64_t>(index)));
    return;
  }
  if (spriteRend) spriteRend->sprite = sprites[index];
}

}  // namespace minihub
