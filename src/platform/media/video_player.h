// VideoPlayer: plays a video clip into its target render texture.
//
//   player.clip = record.videoClip;
//   player.targetTexture = previewTexture;
//   player.Play();            // draws the clip's frames into the texture, frame by frame
//   player.Stop();            // back to the start; the texture keeps its last frame
//
// Like sound, video runs on the engine's unscaled time. A looping player plays until stopped;
// a non-looping one stops after the clip's length (never, when the length is unknown).
#pragma once

#include <cstdint>

#include "platform/assets/render_texture.h"
#include "platform/assets/video_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class VideoPlayer : public Component {
 public:
  VideoClipRef clip;
  RenderTextureRef targetTexture;
  bool isLooping = true;
  bool playOnAwake = false;  // plays when enabled

  void Play();
  void Pause();
  void Stop();
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Seconds into the clip, and the frame that shows at that time.
  double time() const;
  int64_t frame() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  static void DescribeFields(FieldTable<VideoPlayer>& t) {
    t.Field("clip", &VideoPlayer::clip)
        .Field("targetTexture", &VideoPlayer::targetTexture)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("playOnAwake", &VideoPlayer::playOnAwake);
  }

 private:
  double Elapsed() const;
  void Draw();

  bool playing_ = false;
  bool paused_ = false;
  double start_ = 0;     // unscaled time at which position 0 would have been
  double pausedAt_ = 0;  // position when paused
};

}  // namespace minihub
