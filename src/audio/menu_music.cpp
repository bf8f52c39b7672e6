#include "audio/menu_music.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/media/audio_mixer.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(MenuMusic);

void MenuMusic::OnCreated() {
  mixer_ = &AudioMixer::Current();  // one per engine: looked up once, not every frame
  if (!clip) {
    Log::Warning("MenuMusic: no clip");
    return;
  }
  source_ = object().AddComponent<AudioSource>([this](AudioSource& source) {
    source.clip = clip;
    source.loop = true;
    source.volume = volume;
  });
}

void MenuMusic::OnDisabled() {
  if (source_) source_->Stop();
}

bool MenuMusic::ShouldPlay() const {
  const AdMediationSdk* ads = engine().services().Get<AdMediationSdk>();
  float volume = mixer_ != nullptr ? mixer_->masterVolume() : AudioListener::volume();
  return volume > 0 && !(ads != nullptr && ads->IsAdOnScreen());
}

void MenuMusic::Update() {
  if (!source_ || !source_->isActiveAndEnabled()) return;
  bool play = ShouldPlay();
  if (play && !source_->isPlaying())
    source_->Play();
  else if (!play && source_->isPlaying())
    source_->Stop();
}

}  // namespace minihub
