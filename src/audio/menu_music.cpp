/*
 * Keeps a looping audio source in step with what covers the menu. OnCreated makes the source
 * without starting it; after that each Update asks ShouldPlay and starts or stops the loop.
 */
#include "audio/menu_music.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/media/audio_mixer.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"
#include "platform/sdk/review/review_sheet.h"
#include "platform/web/back_button.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(MenuMusic);

void MenuMusic::OnCreated() {
  mixer_ = &AudioMixer::Current();  // one per engine: looked up once, not every frame
  // Without a clip source_ stays null, and Update and OnDisabled then do nothing.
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

// Before OnCreated there is no mixer_, so the listener's volume stands in. A service that is not
// installed counts as covering nothing.
bool MenuMusic::ShouldPlay() const {
  float volume = mixer_ != nullptr ? mixer_->masterVolume() : AudioListener::volume();
  if (volume <= 0) return false;
  const AdMediationSdk* ads = engine().services().Get<AdMediationSdk>();
  if (ads != nullptr && ads->IsAdOnScreen()) return false;
  // A page or a store sheet over the app takes the player away from the menu.
  const ScreenOverApp* over = engine().services().Get<ScreenOverApp>();
  if (over != nullptr && over->IsOverApp()) return false;
  const Scene* scene = object().scene();
  return scene == nullptr || !ReviewSheet::IsUp(*scene);
}

void MenuMusic::Update() {
  if (!source_ || !source_->isActiveAndEnabled()) return;
  bool play = ShouldPlay();
  // Acts only on a change: the loop is not started again while it plays.
  if (play && !source_->isPlaying())
    source_->Play();
  else if (!play && source_->isPlaying())
    source_->Stop();
}

}  // namespace minihub
