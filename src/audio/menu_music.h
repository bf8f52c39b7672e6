// MenuMusic: the menu's music loop.
//
//   Menu scene: MenuMusic {clip: "Resources/Sounds/menu_music.ogg", volume: 0.45}
//
// Loops the clip on an audio source of its own object while the menu is up. It stops while an
// ad, the ad network's advertiser page or the store's review sheet covers the screen, and while
// the sound switch is off (the master volume at 0: an output keeps the volume a loop started
// with), and starts again from the top when all are over (the outputs cannot pause a sound). A game
// is a scene of its own, so the loop ends with the menu.
#pragma once

#include "platform/assets/audio_clip.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/media/audio_source.h"

namespace minihub {

class AudioMixer;

class MenuMusic : public Component {
 public:
  AudioClipRef clip;
  float volume = 0.45f;

  // Whether the music should sound now.
  bool ShouldPlay() const;
  bool playing() const { return source_ && source_->isPlaying(); }

  void OnCreated() override;
  void OnFrame() override { Update(); }
  void OnDisabled() override;

  static void DescribeFields(FieldTable<MenuMusic>& t) {
    t.Field("clip", &MenuMusic::clip).Field("volume", &MenuMusic::volume);
  }

 private:
  void Update();

  Ref<AudioSource> source_;
  AudioMixer* mixer_ = nullptr;
};

}  // namespace minihub
