// AudioMixer: the running Engine's sound state: the master volume, the sources that have
// played, and the output they play on (headless unless something else is set).
//
//   AudioListener::SetVolume(0);          // the sound switch: silences every source
//   for (const PlayedSound& s : AudioMixer::Current().NowPlaying()) ...
//
// One mixer per Engine (an engine service), so a restart starts with full volume.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/media/audio_output.h"

namespace minihub {

class AudioSource;

class AudioMixer {
 public:
  AudioMixer();

  // The mixer of Engine::Current().
  static AudioMixer& Current();

  // 0..1; the output's volume for every source is multiplied by it.
  float masterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume);

  // Replaces the output (null: the headless one again).
  void SetOutput(std::shared_ptr<AudioOutput> output);
  AudioOutput& output() { return *output_; }
  // The headless output; throws when another output is set.
  HeadlessAudioOutput& headless();

  // What sounds at this moment, source by source in the order they first played.
  std::vector<PlayedSound> NowPlaying() const;

  // Called by sources.
  void Track(AudioSource& source);
  double now() const;

 private:
  float masterVolume_ = 1;
  std::shared_ptr<AudioOutput> output_;
  std::vector<Ref<AudioSource>> sources_;
};

// The master listener volume, as the sound switch sets it.
struct AudioListener {
  static float volume() { return AudioMixer::Current().masterVolume(); }
  static void SetVolume(float volume) { AudioMixer::Current().SetMasterVolume(volume); }
};

}  // namespace minihub
