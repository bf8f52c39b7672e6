/*
 * Holds one flag, read from the prefs at creation and flipped by a click, which Apply then pushes
 * to the master volume, the sprites and the second button.
 */
#include "audio/sound_volume_controller.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/media/audio_mixer.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"

namespace minihub {

namespace {
constexpr const char* kIsOnKey = "SoundVolumeController_isOn";
}

MINIHUB_REGISTER_COMPONENT(SoundVolumeController);
MINIHUB_CLICKABLE(SoundVolumeController, OnClick);
MINIHUB_CLICKABLE(SoundVolumeController, PublicOnClick);
MINIHUB_CLICKABLE(SoundVolumeController, Apply);

void SoundVolumeController::OnCreated() {
  // Only a stored 1 counts as on; any other stored number reads as off.
  isOn = engine().prefs().GetInt(kIsOnKey, 1) == 1;
  Apply();
}

// Apply does not save, so isOn set by hand lasts only until the next creation.
void SoundVolumeController::Apply() {
  AudioListener::SetVolume(isOn ? 1.0f : 0.0f);
  const SpriteRef& sprite = isOn ? spriteOn : spriteOff;
  if (spr) spr->sprite = sprite;
  if (btn) btn->SetNormalSprite(sprite);
  if (btnSounds) btnSounds->SetEnabled(isOn);
}

void SoundVolumeController::OnClick() {
  isOn = !isOn;
  engine().prefs().SetInt(kIsOnKey, isOn ? 1 : 0);
  Apply();
}

}  // namespace minihub
