#include "platform/assets/render_texture.h"

#include "platform/engine/process_statics.h"

namespace minihub {
namespace {

// The GPU's current target is process state; a new Engine starts drawing to the screen.
RenderTexture* activeTarget = nullptr;
int screenClears = 0;

}  // namespace

MINIHUB_PROCESS_STATICS(RenderTexture) {
  activeTarget = nullptr;
  screenClears = 0;
}

RenderTexture::RenderTexture(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height) {}

void RenderTexture::Clear(bool clearDepth, bool clearColor, Color color) {
  if (clearColor) {
    clearColor_ = color;
    shownClip_.clear();
    shownClipPath_.clear();
    shownFrame_ = -1;
    clearCount_++;
  }
  if (clearDepth) depthClearCount_++;
}

void RenderTexture::DrawVideoFrame(const std::string& clipName, int64_t frame,
                                   const std::string& clipPath) {
  shownClip_ = clipName;
  shownClipPath_ = clipPath;
  shownFrame_ = frame;
}

RenderTexture* RenderTexture::active() {
  return activeTarget;
}

void RenderTexture::SetActive(RenderTexture* target) {
  activeTarget = target;
}

void RenderTexture::ClearActive(bool clearDepth, bool clearColor, Color color) {
  if (activeTarget != nullptr)
    activeTarget->Clear(clearDepth, clearColor, color);
  else
    screenClears++;
}

int RenderTexture::screenClearCount() {
  return screenClears;
}

RenderTexture::~RenderTexture() {
  // A target that goes away stops being the active one, as a released GPU texture would.
  if (activeTarget == this) activeTarget = nullptr;
}

}  // namespace minihub
