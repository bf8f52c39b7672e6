/*
 * Keeps a table of clips by name and runs the loops that play from it. PlayLoopSound checks the
 * clip against the table, then either stores a delayed request, makes a child object for a
 * postfix, or starts the main source. OnFrame counts the stored delay down and calls PlayLoopSound
 * again with no delay. The stop methods undo these states, with canStop marking a request that can
 * be cancelled.
 */
#include "audio/sound_player_base.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/media/resources.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_CLICKABLE(SoundPlayerBase, StopDelayedSound);
MINIHUB_CALLABLE(SoundPlayerBase, StopLoopSound);
MINIHUB_CALLABLE(SoundPlayerBase, MuteSounds);
MINIHUB_CALLABLE(SoundPlayerBase, SetLoopPitch);
MINIHUB_CALLABLE(SoundPlayerBase, SetLoopVolume);

namespace {
constexpr const char* kLoopObjectPrefix = "LoopSoundObject_";
}

void SoundPlayerBase::GetAllSounds() {
  std::vector<AudioClipRef> clips = Resources::LoadAllAudioClips("Sounds");
  if (clips.empty()) {
    Log::Warning("Can't find sounds in dir _assets/Resources/Sounds_!");
    return;
  }
  // emplace keeps the first clip when two share a name.
  for (AudioClipRef& clip : clips) sounds.emplace(clip->name, std::move(clip));
}

AudioClipRef SoundPlayerBase::FindClip(std::string_view name) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto it = sounds.find(name);
  return it == sounds.end() ? nullptr : it->second;
}

AudioClipRef SoundPlayerBase::TableClipFor(const AudioClipRef& clip) const {
  if (!clip) {
    Log::Warning("Audioclip not attached to script");
    return nullptr;
  }
  AudioClipRef found = FindClip(clip->name);
  if (!found) Log::Warning("Can't find audioclip with name : " + clip->name);
  return found;
}

void SoundPlayerBase::PlayLoopSound(const AudioClipRef& clip, float delay,
                                    const std::string& postfix) {
  AudioClipRef tableClip = TableClipFor(clip);
  if (!tableClip) return;
  // There is one slot for a delayed request, so a new one replaces the last. A negative delay is
  // stored too, but OnFrame counts down only positive values, so it waits until cancelled.
  if (delay != 0) {
    // The postfix is not kept: a delayed loop always starts as the main loop.
    delayedLoopPlay = delay;
    delayedLoopClip = clip;
    canStop = true;
    return;
  }
  if (!postfix.empty()) {
    MakeLoopObject(tableClip, postfix);
    return;
  }
  // A running main loop wins over a new request; stop it first to change the clip.
  if (!loopSoundSource || loopSoundSource->isPlaying()) return;
  loopSoundSource->clip = tableClip;
  loopSoundSource->loop = true;
  loopSoundSource->Play();
}

void SoundPlayerBase::MakeLoopObject(const AudioClipRef& clip, const std::string& postfix) {
  // One object per postfix: a loop already running under it goes on, as the main loop does,
  // rather than leaving a second object that nothing could stop.
  if (auto it = loopObjectsList.find(postfix); it != loopObjectsList.end() && it->second) return;
  SceneObject& loopObject = CreateObject(kLoopObjectPrefix + postfix, &object());
  AudioSource& source = loopObject.AddComponent<AudioSource>();
  source.clip = clip;
  source.loop = true;
  source.Play();
  // Assignment also replaces an entry whose object has since been destroyed elsewhere.
  loopObjectsList[postfix] = loopObject;
}

void SoundPlayerBase::OnFrame() {
  if (delayedLoopPlay > 0 && canStop) {
    // With a delay of 2 and frames of 0.5 s, the loop starts on the fourth frame. A time step of
    // zero holds the countdown.
    delayedLoopPlay -= engine().time().deltaTime;
    if (delayedLoopPlay <= 0) {
      delayedLoopPlay = 0;
      PlayLoopSound(delayedLoopClip, 0, "");
    }
  }
}

void SoundPlayerBase::StopLoopSound(const std::string& postfix) {
  if (postfix.empty()) {
    if (loopSoundSource) {
      loopSoundSource->Stop();
      loopSoundSource->loop = false;
      loopSoundSource->clip = nullptr;
    }
    if (canStop) CancelDelayedLoop();
    return;
  }
  auto it = loopObjectsList.find(postfix);
  if (it == loopObjectsList.end()) return;
  // Destroy comes before erase, since the iterator is what gives access to the object.
  if (it->second) Destroy(*it->second);
  loopObjectsList.erase(it);
}

void SoundPlayerBase::StopDelayedSound() {
  if (canStop) CancelDelayedLoop();
}

void SoundPlayerBase::CancelDelayedLoop() {
  canStop = false;
  delayedLoopPlay = 0;
  delayedLoopClip = nullptr;
}

void SoundPlayerBase::MuteSounds(bool flag) {
  for (const Ref<AudioSource>& source : sources)
    if (source) source->mute = flag;
}

void SoundPlayerBase::SetLoopPitch(float value) {
  if (loopSoundSource) loopSoundSource->pitch = value;
}

void SoundPlayerBase::SetLoopVolume(float value) {
  // This reaches only loops that exist now; an extra loop made later starts with its source's own
  // volume.
  if (loopSoundSource) loopSoundSource->volume = value;
  for (const auto& [postfix, loopObject] : loopObjectsList)
    if (loopObject)
      if (auto* source = loopObject->GetComponent<AudioSource>()) source->volume = value;
}

}  // namespace minihub
