// TextureWidget: shows a texture (a video player's render texture, for instance) with the
// widget's colour and alpha.
//
// In a scene file the texture is a render texture by name, the same one the video player that
// draws into it names: "texture": "preview".
#pragma once

#include <memory>

#include "platform/assets/render_texture.h"
#include "platform/assets/texture.h"
#include "platform/ui/widget.h"

namespace minihub {

class TextureWidget : public Widget {
 public:
  std::shared_ptr<Texture> texture;

  static void DescribeFields(FieldTable<TextureWidget>& t) {
    t.Inherit<Widget>().Field("texture", &TextureWidget::texture);
  }
};

// A texture in a scene file is a render texture (the only kind a file can name).
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static void Read(const Json& j, std::shared_ptr<Texture>& out, FieldContext& c) {
    RenderTextureRef texture;
    FieldCodec<RenderTextureRef>::Read(j, texture, c);
    out = std::move(texture);
  }
  static Json Write(const std::shared_ptr<Texture>& v) {
    if (!v) return nullptr;
    if (auto render = std::dynamic_pointer_cast<RenderTexture>(v))
      return FieldCodec<RenderTextureRef>::Write(render);
    return v->name();
  }
};

}  // namespace minihub
