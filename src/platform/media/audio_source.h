// AudioSource: a component that plays audio clips on its object.
//
//   auto& source = object.AddComponent<AudioSource>();
//   source.volume = 0.5f;
//   source.PlayOneShot(clip);            // on top of whatever plays; the volume is scaled
//   source.clip = loopClip; source.loop = true; source.Play();   // (re)starts the main sound
//   source.isPlaying();                  // false once a non-looping clip has played its length
//
// Sounds run on the engine's unscaled time (a device keeps playing sound while the game's
// time scale is 0). A clip lasts length / pitch; pitch 0 holds it. Disabling the component or
// its object stops it, and a disabled source does not start (a warning says so).
#pragma once

#include <string>
#include <vector>

#include "platform/assets/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/media/audio_output.h"

namespace minihub {

class AudioSource : public Component {
 public:
  AudioClipRef clip;
  float volume = 1;  // 0..1
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  float spatialBlend = 0;    // 0: non-positional, 1: fully 3D
  bool playOnAwake = false;  // plays `clip` when enabled

  // Starts `clip` from the beginning, replacing the main sound (not the one-shots).
  void Play();
  // Plays a clip once on top of everything else, at volume x volumeScale.
  void PlayOneShot(AudioClipRef oneShotClip, float volumeScale = 1);
  // Stops the main sound and every one-shot.
  void Stop();
  // The main sound or a one-shot is still sounding.
  bool isPlaying() const;
  // Seconds into the main sound's clip (0 when it is not playing).
  float time() const;

  // What this source sounds now, for the mixer and tests.
  std::vector<PlayedSound> Sounding() const;

  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

  static void DescribeFields(FieldTable<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("playOnAwake", &AudioSource::playOnAwake);
  }

 private:
  struct Voice {
    AudioClipRef clip;
    float volumeScale = 1;
    bool oneShot = false;
    double start = 0;
  };
  bool Sounds(const Voice& voice, double now) const;
  PlayedSound Describe(const Voice& voice) const;
  void Start(Voice voice);
  bool CanPlay() const;

  std::vector<Voice> voices_;  // the main sound (if any) first
};

}  // namespace minihub
