/*
 * Ties a press to the sound player's main loop, which an empty postfix selects.
 */
#include "audio/menu_slime_sound.h"

#include "audio/sound_player.h"
#include "platform/engine/component_registry.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(Menu_SlimeSound);
MINIHUB_CLICKABLE(Menu_SlimeSound, Touch);
MINIHUB_CLICKABLE(Menu_SlimeSound, DontTuch);

void Menu_SlimeSound::Touch() {
  if (SoundPlayer::Instance) SoundPlayer::Instance->PlayLoopSound(slimeSound, 0, "");
}

// The stop goes by postfix and not by clip, so a release also ends a main loop that other code
// started.
void Menu_SlimeSound::DontTuch() {
  if (SoundPlayer::Instance) SoundPlayer::Instance->StopLoopSound("");
}

void Menu_SlimeSound::OnPress(bool down) {
  if (down) {
    Touch();
  } else {
    DontTuch();
  }
}

}  // namespace minihub
