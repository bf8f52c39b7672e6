/*
 * Turns play requests into a list of voices and works out from the clock, on demand, which of them
 * still sound; nothing here ticks per frame. Play and PlayOneShot both pass CanPlay and then
 * Start, which reports to the mixer's output, while isPlaying, time and Sounding filter the same
 * list through Sounds. A finished voice may therefore linger in the list until a later Start or
 * Stop clears it. Pitch, loop, volume and mute are read live, so changing them affects voices
 * already started.
 */
#include "platform/media/audio_source.h"

#include <cmath>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/media/audio_mixer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(AudioSource);

bool AudioSource::CanPlay() const {
  // Not yet enabled during its scene's creation is fine: it will be.
  if (enabled() && object().activeInHierarchy() && !object().IsDestroyed()) return true;
  Log::Warning("Can not play a disabled audio source (" + object().Path() + ")");
  return false;
}

void AudioSource::Play() {
  if (!CanPlay()) return;
  // The old main voice goes before the clip check, so Play with no clip still ends it.
  std::erase_if(voices_, [](const Voice& v) { return !v.oneShot; });
  if (!clip) return;
  Start({clip, 1, false, AudioMixer::Current().now()});
}

void AudioSource::PlayOneShot(AudioClipRef oneShotClip, float volumeScale) {
  if (!oneShotClip) {
    Log::Warning("PlayOneShot was called with no audio clip (" + object().Path() + ")");
    return;
  }
  if (!CanPlay()) return;
  Start({std::move(oneShotClip), volumeScale, true, AudioMixer::Current().now()});
}

void AudioSource::Start(Voice voice) {
  AudioMixer& mixer = AudioMixer::Current();
  mixer.Track(*this);
  // Finished sounds leave first, so a source that plays often keeps a short list.
  double now = voice.start;
  std::erase_if(voices_, [&](const Voice& v) { return !Sounds(v, now); });
  // Appending keeps start order, so the main voice can sit behind one-shots that began earlier.
  voices_.push_back(std::move(voice));
  mixer.output().Started(Describe(voices_.back()));
}

// Does nothing on an empty list, so a disable followed by a destroy reports a single stop.
void AudioSource::Stop() {
  if (voices_.empty()) return;
  voices_.clear();
  if (Engine::CurrentOrNull() != nullptr) AudioMixer::Current().output().Stopped(object().Path());
}

bool AudioSource::Sounds(const Voice& voice, double now) const {
  if (!voice.oneShot && loop) return true;
  if (pitch == 0) return true;
  // A 0.5 s clip at pitch 2 lasts 0.25 s. The sign of the pitch does not matter, and 0 has
  // returned above, before it could divide.
  double length = voice.clip->length / std::fabs(static_cast<double>(pitch));
  return now - voice.start < length;
}

bool AudioSource::isPlaying() const {
  if (voices_.empty()) return false;
  double now = AudioMixer::Current().now();
  for (const Voice& voice : voices_)
    if (Sounds(voice, now)) return true;
  return false;
}

float AudioSource::time() const {
  double now = AudioMixer::Current().now();
  for (const Voice& voice : voices_) {
    if (voice.oneShot || !Sounds(voice, now)) continue;
    double position = (now - voice.start) * std::fabs(static_cast<double>(pitch));
    double length = voice.clip->length;
    // 2.25 s into a looping 1 s clip gives 0.25; a zero length would make fmod return NaN.
    if (loop && length > 0) position = std::fmod(position, length);
    return static_cast<float>(position);
  }
  return 0;
}

// Uses the settings at the time of the call: a start record keeps them, while Sounding rebuilds
// them on every query.
PlayedSound AudioSource::Describe(const Voice& voice) const {
  float master = AudioMixer::Current().masterVolume();
  PlayedSound sound;
  sound.source = object().Path();
  sound.clip = voice.clip->name;
  sound.clipPath = voice.clip->path;
  sound.volume = volume * voice.volumeScale;
  sound.pitch = pitch;
  sound.loop = !voice.oneShot && loop;
  sound.mute = mute;
  sound.oneShot = voice.oneShot;
  sound.masterVolume = master;
  sound.audibleVolume = mute ? 0 : sound.volume * master;
  sound.startTime = voice.start;
  return sound;
}

std::vector<PlayedSound> AudioSource::Sounding() const {
  std::vector<PlayedSound> sounds;
  double now = AudioMixer::Current().now();
  for (const Voice& voice : voices_)
    if (Sounds(voice, now)) sounds.push_back(Describe(voice));
  return sounds;
}

void AudioSource::OnEnabled() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisabled() {
  Stop();
}

void AudioSource::OnDestroyed() {
  Stop();
}

}  // namespace minihub
