// The runner's audio output: every sound started or stopped becomes a transcript line,
//   [sound] play "success" on Canvas/TapButton (volume 0.8)
//   [sound] stop Canvas/TapButton
#pragma once

#include "platform/media/audio_output.h"

namespace minihub {

class TranscriptAudioOutput : public AudioOutput {
 public:
  void Started(const PlayedSound& sound) override;
  void Stopped(const std::string& source) override;
};

}  // namespace minihub
