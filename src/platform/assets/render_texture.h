// RenderTexture: a texture that video players (and clears) draw into and texture widgets show.
// The headless build keeps what a picture would be made of: the last clear colour and which
// clip frame was drawn last.
//
//   RenderTexture* previous = RenderTexture::active();
//   RenderTexture::SetActive(target);
//   RenderTexture::ClearActive(true, true, Color{0, 0, 0, 0});   // colour and depth
//   RenderTexture::SetActive(previous);
//
// The active render target belongs to the running Engine (null: the screen). Render textures
// are shared (shared_ptr); the asset database hands out named ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets/texture.h"
#include "platform/engine/fields.h"
#include "platform/engine/math.h"

namespace minihub {

class RenderTexture : public Texture {
 public:
  RenderTexture(std::string name, int width, int height);
  ~RenderTexture() override;

  std::string name() const override { return name_; }
  int width() const override { return width_; }
  int height() const override { return height_; }

  // Fills the texture with `color` (when clearColor) and resets depth (when clearDepth).
  void Clear(bool clearDepth, bool clearColor, Color color);
  // Draws a frame of a video clip over the whole texture; clipPath is the clip's content path
  // (empty for a clip made in code), for an output that shows real pictures.
  void DrawVideoFrame(const std::string& clipName, int64_t frame, const std::string& clipPath = "");

  // What the texture shows: after a clear, no clip ("") and the clear colour; after a video
  // frame, that clip and frame.
  const std::string& shownClip() const { return shownClip_; }
  const std::string& shownClipPath() const { return shownClipPath_; }
  int64_t shownFrame() const { return shownFrame_; }
  const Color& clearColor() const { return clearColor_; }
  int clearCount() const { return clearCount_; }
  int depthClearCount() const { return depthClearCount_; }

  // The active render target of the running Engine; null is the screen.
  static RenderTexture* active();
  static void SetActive(RenderTexture* target);
  // Clears the active target (the screen's clears are only counted).
  static void ClearActive(bool clearDepth, bool clearColor, Color color);
  static int screenClearCount();

 private:
  std::string name_;
  int width_;
  int height_;
  std::string shownClip_;
  std::string shownClipPath_;
  int64_t shownFrame_ = -1;
  Color clearColor_{0, 0, 0, 0};
  int clearCount_ = 0;
  int depthClearCount_ = 0;
};

using RenderTextureRef = std::shared_ptr<RenderTexture>;

// In scene files: {"name": "preview", "width": 256, "height": 256} or just "preview" (256 x
// 256); the same name is the same texture across the running Engine's scenes.
template <>
struct FieldCodec<RenderTextureRef> {
  static void Read(const Json& j, RenderTextureRef& out, FieldContext& c);
  static Json Write(const RenderTextureRef& v);
};

}  // namespace minihub
