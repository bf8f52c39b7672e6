// ChangeMarketSprite: shows the store badge of the running platform when created: the second
// sprite (index 1) in the Android build, the first in the iOS build.
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/media/sprite_renderer.h"

namespace minihub {

class ChangeMarketSprite : public Component {
 public:
  std::vector<SpriteRef> sprites;
  Ref<SpriteRenderer> spriteRend;

  void OnCreated() override;

  static void DescribeFields(FieldTable<ChangeMarketSprite>& t) {
    t.Field("sprites", &ChangeMarketSprite::sprites)
        .Field("spriteRend", &ChangeMarketSprite::spriteRend);
  }
};

}  // namespace minihub
