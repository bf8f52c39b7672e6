// Menu_SlimeSound: plays the menu's slime loop (the sound player's main loop) while a menu
// element is held. Pressing its object calls Touch and releasing it DontTuch; both are also
// bindable. With no SoundPlayer::Instance they do nothing.
#pragma once

#include "platform/assets/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class Menu_SlimeSound : public Component {
 public:
  AudioClipRef slimeSound;

  void Touch();
  void DontTuch();

  void OnPress(bool down) override;

  static void DescribeFields(FieldTable<Menu_SlimeSound>& t) {
    t.Field("slimeSound", &Menu_SlimeSound::slimeSound);
  }
};

}  // namespace minihub
