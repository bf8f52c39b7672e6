// SoundPlayerBase: what SoundPlayer and its older twin AudioPlayer share: the clip table of the
// content's "Sounds" resource folder, the main loop (started now or after a delay in game
// time), the extra loops on child objects keyed by a postfix, muting and loop pitch and volume.
//
//   player.PlayLoopSound(slime, 0, "");        // the main loop, unless it already plays
//   player.PlayLoopSound(wind, 0, "wind");     // child "LoopSoundObject_wind"
//   player.PlayLoopSound(slime, 2.0f, "x");    // after 2 s of game time, as the main loop
//   player.StopLoopSound("");                  // also cancels a pending delayed loop
//
// Failures (no clip, a clip not in the table) are warnings and change nothing. The one-shot
// effects are the derived players' own. Frame thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/media/audio_source.h"

namespace minihub {

class SoundPlayerBase : public Component {
 public:
  // Settings.
  Ref<AudioSource> loopSoundSource;
  std::vector<Ref<AudioSource>> sources;  // what MuteSounds mutes

  // State.
  std::map<std::string, AudioClipRef, std::less<>> sounds;  // by clip name
  float delayedLoopPlay = 0;
  AudioClipRef delayedLoopClip;
  bool canStop = false;  // a delayed loop was requested and not cancelled
  std::map<std::string, Ref<SceneObject>, std::less<>> loopObjectsList;

  // Fills the table from the "Sounds" resource folder.
  void GetAllSounds();
  void PlayLoopSound(const AudioClipRef& clip, float delay, const std::string& postfix);
  void StopLoopSound(const std::string& postfix);
  void StopDelayedSound();
  void MuteSounds(bool flag);
  void SetLoopPitch(float value);
  void SetLoopVolume(float value);

  // The table's clip of that name, or null.
  AudioClipRef FindClip(std::string_view name) const;

  void OnFrame() override;

  static void DescribeFields(FieldTable<SoundPlayerBase>& t) {
    t.Field("loopSoundSource", &SoundPlayerBase::loopSoundSource)
        .Field("sources", &SoundPlayerBase::sources);
  }

 protected:
  // The table's clip for `clip`, or null after the warning for a missing or unknown clip.
  AudioClipRef TableClipFor(const AudioClipRef& clip) const;
  void CancelDelayedLoop();
  void MakeLoopObject(const AudioClipRef& clip, const std::string& postfix);
};

}  // namespace minihub
