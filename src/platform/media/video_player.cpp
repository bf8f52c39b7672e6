/*
 * Works out the position in a clip from the engine's unscaled clock instead of counting frames, so
 * a slow or skipped frame can't make playback drift. Play, Pause and Stop only move the start
 * time, the paused position and two flags; position and frame are computed from these on demand.
 * OnFrame draws the current picture and ends a clip that has run out.
 */
#include "platform/media/video_player.h"

#include <cmath>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(VideoPlayer);

namespace {

double Now() {
  Engine* engine = Engine::CurrentOrNull();
  return engine == nullptr ? 0 : engine->time().exactUnscaledTime;
}

}  // namespace

void VideoPlayer::Play() {
  if (!clip) return;
  if (paused_) {
    // Shifts the start so the pause does not count: paused at 0.5 and resumed at clock 1.5, the
    // start becomes 1.0.
    start_ = Now() - pausedAt_;
    paused_ = false;
  } else if (!isPlaying()) {
    start_ = Now();
  }
  playing_ = true;
  Draw();
}

void VideoPlayer::Pause() {
  if (!isPlaying()) return;
  // Must be read before paused_ is set, since Elapsed then returns pausedAt_ itself.
  pausedAt_ = Elapsed();
  paused_ = true;
}

void VideoPlayer::Stop() {
  playing_ = false;
  paused_ = false;
  pausedAt_ = 0;
}

double VideoPlayer::Elapsed() const {
  return paused_ ? pausedAt_ : Now() - start_;
}

bool VideoPlayer::isPlaying() const {
  if (!playing_ || paused_ || !clip) return false;
  if (isLooping || clip->length <= 0) return true;
  return Elapsed() < clip->length;
}

double VideoPlayer::time() const {
  if (!playing_ || !clip) return 0;
  double elapsed = Elapsed();
  if (clip->length <= 0) return elapsed;
  if (isLooping) return std::fmod(elapsed, clip->length);
  return elapsed < clip->length ? elapsed : clip->length;
}

int64_t VideoPlayer::frame() const {
  if (!playing_ || !clip) return -1;
  int64_t frame = clip->frameRate > 0 ? static_cast<int64_t>(time() * clip->frameRate) : 0;
  // At the end of a 2 s clip of 8 frames a second, 2 x 8 = 16 is held to frame 15.
  if (clip->frameCount > 0 && frame >= clip->frameCount) frame = clip->frameCount - 1;
  return frame;
}

void VideoPlayer::Draw() {
  if (targetTexture && playing_ && clip)
    targetTexture->DrawVideoFrame(clip->name, frame(), clip->path);
}

void VideoPlayer::OnEnabled() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisabled() {
  Stop();
}

void VideoPlayer::OnFrame() {
  if (!playing_ || paused_) return;
  Draw();
  // Cleared after the draw, because Draw does nothing once playing_ is false and the last picture
  // would be missed.
  if (!isPlaying()) playing_ = false;
}

}  // namespace minihub
