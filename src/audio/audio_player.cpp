/*
 * Plays effects on one shared source, using clips from the inherited table. OnCreated publishes
 * the instance and then gathers the sounds.
 */
#include "audio/audio_player.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(AudioPlayer);
// PlaySound is overloaded, so the member pointer type picks the version that takes a name.
MINIHUB_CALLABLE_AS(AudioPlayer, PlaySound, void (AudioPlayer::*)(const std::string&));
MINIHUB_PROCESS_STATICS(AudioPlayer) {
  AudioPlayer::Instance = {};
}

void AudioPlayer::OnCreated() {
  Instance = this;
  GetAllSounds();
}

void AudioPlayer::PlaySound(const std::string& clipName) {
  if (clipName.empty()) {
    Log::Warning("Audioclip not attached to script");
    return;
  }
  AudioClipRef clip = FindClip(clipName);
  if (!clip) {
    Log::Warning("Can't find audioclip with name : " + clipName);
    return;
  }
  if (oneShotSoundsSource) oneShotSoundsSource->PlayOneShot(clip);
}

void AudioPlayer::PlaySound(const AudioClipRef& clip) {
  AudioClipRef tableClip = TableClipFor(clip);
  // A clip is dropped while the source is busy, whereas playing by name has no such test and may
  // overlap.
  if (!tableClip || !oneShotSoundsSource || oneShotSoundsSource->isPlaying()) return;
  oneShotSoundsSource->PlayOneShot(tableClip);
}

}  // namespace minihub
