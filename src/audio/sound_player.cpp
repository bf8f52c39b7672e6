/*
 * Plays each effect on a short-lived child object with its own source. Both PlaySound overloads
 * first look the clip up in the base's table, then hand it to MakeOneShotObject. The table is
 * filled in OnCreated, so a lookup before that finds nothing and only warns.
 */
#include "audio/sound_player.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/scene.h"
#include "platform/ui/clickable.h"

namespace minihub {

namespace {
constexpr const char* kOneShotObjectPrefix = "OneShotObject_";
// An effect's object outlives its clip by this much, so the sound is never cut short.
constexpr float kOneShotLinger = 1.0f;
}  // namespace

MINIHUB_REGISTER_COMPONENT(SoundPlayer);
MINIHUB_CALLABLE_AS(SoundPlayer, PlaySound, void (SoundPlayer::*)(const std::string&, float));
MINIHUB_PROCESS_STATICS(SoundPlayer) {
  SoundPlayer::Instance = {};
}

void SoundPlayer::OnCreated() {
  Instance = this;
  GetAllSounds();
}

void SoundPlayer::PlaySound(const std::string& clipName, float volume) {
  if (clipName.empty()) {
    Log::Warning("Audioclip name is empty string!");
    return;
  }
  AudioClipRef clip = FindClip(clipName);
  if (!clip) {
    Log::Warning("Can't find audioclip with name : " + clipName);
    return;
  }
  MakeOneShotObject(clip, clipName, volume);
}

void SoundPlayer::PlaySound(const AudioClipRef& clip, float volume) {
  // The table only vouches for the name; the clip passed in is the one played, even if the table's
  // differs in length.
  if (!TableClipFor(clip)) return;
  MakeOneShotObject(clip, clip->name, volume);
}

void SoundPlayer::MakeOneShotObject(const AudioClipRef& clip, const std::string& postfix,
                                    float volume) {
  SceneObject& oneShot = CreateObject(kOneShotObjectPrefix + postfix, &object());
  AudioSource& source = oneShot.AddComponent<AudioSource>();
  source.volume = volume;
  source.PlayOneShot(clip);
  // A 5 s clip has its object destroyed after 6 s.
  Destroy(oneShot, clip->length + kOneShotLinger);
}

}  // namespace minihub
