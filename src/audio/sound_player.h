// SoundPlayer: sound effects by clip name, one per scene that needs sound, reached through
// Instance (the one created last).
//
//   if (SoundPlayer::Instance) SoundPlayer::Instance->PlaySound("deny", 1.0f);
//
// Every effect plays on a child object of its own, "OneShotObject_" + clip name, that destroys
// itself one second after the clip's length (game time), so effects overlap freely and each
// keeps its own volume. Loops, muting and loop settings: see SoundPlayerBase.
#pragma once

#include <string>

#include "audio/sound_player_base.h"

namespace minihub {

class SoundPlayer : public SoundPlayerBase {
 public:
  static inline Ref<SoundPlayer> Instance;

  // Plays the named clip of the table once at volume (0..1).
  void PlaySound(const std::string& clipName, float volume);
  // Plays the given clip once at volume; it must be one of the table's (by name).
  void PlaySound(const AudioClipRef& clip, float volume);

  void OnCreated() override;

  static void DescribeFields(FieldTable<SoundPlayer>& t) { t.Inherit<SoundPlayerBase>(); }

 private:
  void MakeOneShotObject(const AudioClipRef& clip, const std::string& postfix, float volume);
};

}  // namespace minihub
