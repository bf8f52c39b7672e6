// Images the UI and sprite renderers draw: sprites from the content's image files, and
// textures (render textures among them) that texture widgets show.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/math.h"

namespace minihub {

// A picture from an image file of the content folder, by its content path.
struct Sprite {
  std::string name;  // the file name without extension
  std::string path;  // content path, e.g. "sprites/coin.png"
  int width = 0;
  int height = 0;
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Anything a texture widget can show.
class Texture {
 public:
  virtual ~Texture() = default;
  virtual std::string name() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
};

// In scene and data files a sprite is its content path ("sprites/coin.png") or null; it is
// loaded through the running Engine's asset database.
template <>
struct FieldCodec<SpriteRef> {
  static void Read(const Json& j, SpriteRef& out, FieldContext& c);
  static Json Write(const SpriteRef& v);
};

}  // namespace minihub
