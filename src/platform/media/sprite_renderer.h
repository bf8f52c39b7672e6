// SpriteRenderer: shows a sprite on a scene object (outside the UI), with a tint.
//
//   renderer.sprite = sprites[next];
#pragma once

#include "platform/assets/texture.h"
#include "platform/engine/math.h"
#include "platform/media/renderer.h"

namespace minihub {

class SpriteRenderer : public Renderer {
 public:
  SpriteRef sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;

  ~SpriteRenderer() override;

  static void DescribeFields(FieldTable<SpriteRenderer>& t) {
    t.Inherit<Renderer>()
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY);
  }
};

}  // namespace minihub
