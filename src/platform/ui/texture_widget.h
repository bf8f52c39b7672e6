// TextureWidget: shows a texture (a video player's render texture, for instance) with the
// widget's colour and alpha. The texture is set by code; a scene file sets the rectangle.
#pragma once

#include <memory>

#include "platform/media/texture.h"
#include "platform/ui/widget.h"

namespace minihub {

class TextureWidget : public Widget {
 public:
  std::shared_ptr<Texture> texture;

  static void DescribeFields(FieldTable<TextureWidget>& t) { t.Inherit<Widget>(); }
};

}  // namespace minihub
