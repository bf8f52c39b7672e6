// SpriteRendererSpriteChanger: cycles the sprite of the SpriteRenderer on its own object every
// timeChange seconds of game time, starting from a random one.
//
// Without a renderer on its object, or without sprites, it disables itself when its scene
// starts.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/media/sprite_renderer.h"

namespace minihub {

class SpriteRendererSpriteChanger : public Component {
 public:
  std::vector<SpriteRef> sprites;
  int32_t currentSpriteNum = 0;
  float timeChange = 1;
  float timerChange = 0;
  Ref<SpriteRenderer> spriteRenderer;  // taken from its own object when its scene starts

  // The next sprite, back to the first after the last.
  void NextSprite();
  // Shows sprites[index]; an index outside the list does nothing.
  void ChangeSprite(int32_t index);

  void OnSceneStart() override;
  void OnFrame() override;

  static void DescribeFields(FieldTable<SpriteRendererSpriteChanger>& t) {
    t.Field("sprites", &SpriteRendererSpriteChanger::sprites)
        .Field("timeChange", &SpriteRendererSpriteChanger::timeChange);
  }
};

}  // namespace minihub
