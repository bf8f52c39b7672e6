// SoundVolumeController: the sound on/off switch. It sets the master volume, so every sound of
// the app goes quiet without any player changing its state, and remembers the choice under
// "SoundVolumeController_isOn" (1 on, 0 off; no value means on).
//
// Tapping its object toggles it (OnClick); PublicOnClick is the same for other components.
#pragma once

#include "platform/assets/texture.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace minihub {

class SoundVolumeController : public Component {
 public:
  bool isOn = true;
  Ref<Image> spr;
  Ref<Button> btn;
  SpriteRef spriteOn;
  SpriteRef spriteOff;
  Ref<Button> btnSounds;  // enabled only while sound is on

  // Shows and applies isOn.
  void Apply();
  void OnClick() override;
  void PublicOnClick() { OnClick(); }

  void OnCreated() override;

  static void DescribeFields(FieldTable<SoundVolumeController>& t) {
    t.Field("spr", &SoundVolumeController::spr)
        .Field("btn", &SoundVolumeController::btn)
        .Field("spriteOn", &SoundVolumeController::spriteOn)
        .Field("spriteOff", &SoundVolumeController::spriteOff)
        .Field("btnSounds", &SoundVolumeController::btnSounds);
  }
};

}  // namespace minihub
