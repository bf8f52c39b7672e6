// DemoCounter: the demo scene's tap counter (content/scenes/demo.json), a tour of the platform
// rather than app logic. A tap on the demo button (its click list names CountTap) counts, keeps
// the count in the store so that a restart shows it again, writes it on a label, flashes an
// alpha tween and plays a clip; the end of the flash and the app's pause notification are logged.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/media/audio_source.h"
#include "platform/ui/alpha_tween.h"
#include "platform/ui/label.h"

namespace minihub {

class DemoCounter : public Component {
 public:
  std::string prefKey = "DemoTaps";
  Ref<Label> label;
  Ref<AlphaTween> flash;
  Ref<AudioSource> sound;
  int32_t taps = 0;

  void CountTap();

  void OnCreated() override;
  void OnFrame() override;
  void OnAppPause(bool paused) override;

  static void DescribeFields(FieldTable<DemoCounter>& t) {
    t.Field("prefKey", &DemoCounter::prefKey)
        .Field("label", &DemoCounter::label)
        .Field("flash", &DemoCounter::flash)
        .Field("sound", &DemoCounter::sound)
        .Field("taps", &DemoCounter::taps);
  }

 private:
  void Show();
  bool flashing_ = false;
};

}  // namespace minihub
