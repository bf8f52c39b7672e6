// AudioPlayer: the older twin of SoundPlayer, with the same clip table and loops but one shared
// source for its effects. Nothing in the app calls it; scenes may still hold one.
//
// PlaySound(name) always plays on oneShotSoundsSource; PlaySound(clip) plays the table's clip
// of that name, and nothing while the shared source is still playing.
#pragma once

#include <string>

#include "audio/sound_player_base.h"

namespace minihub {

class AudioPlayer : public SoundPlayerBase {
 public:
  static inline Ref<AudioPlayer> Instance;

  Ref<AudioSource> oneShotSoundsSource;

  void PlaySound(const std::string& clipName);
  void PlaySound(const AudioClipRef& clip);

  void OnCreated() override;

  static void DescribeFields(FieldTable<AudioPlayer>& t) {
    t.Inherit<SoundPlayerBase>().Field("oneShotSoundsSource", &AudioPlayer::oneShotSoundsSource);
  }
};

}  // namespace minihub
