// AudioOutput: where the sources' sounds go. The headless output (the default, used by tests
// and the runner) plays nothing aloud; it keeps a record of every sound started and stopped.
//
//   auto& out = AudioMixer::Current().headless();
//   source.PlayOneShot(deny, 0.5f);
//   out.played().back();     // {source "Player/OneShotObject_deny", clip "deny", volume 0.5, ...}
#pragma once

#include <string>
#include <vector>

namespace minihub {

// One sound as it was started (history) or as it sounds now.
struct PlayedSound {
  std::string source;    // the source's object path, "SoundPlayer/OneShotObject_deny"
  std::string clip;      // the clip's name
  std::string clipPath;  // the clip's content path; empty for a clip made in code
  float volume = 1;      // the source's volume times the one-shot's scale
  float pitch = 1;
  bool loop = false;
  bool mute = false;
  bool oneShot = false;     // PlayOneShot rather than Play
  float masterVolume = 1;   // the master volume at that moment
  float audibleVolume = 1;  // volume x master volume, 0 when muted
  double startTime = 0;     // unscaled engine time of the start
};

class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void Started(const PlayedSound& sound) = 0;
  // Every sound of the source stopped (Stop, or the source went away).
  virtual void Stopped(const std::string& source) = 0;
};

class HeadlessAudioOutput : public AudioOutput {
 public:
  struct Record {
    enum class Kind { Start, Stop } kind;
    PlayedSound sound;  // for Stop only `source` and `startTime` (the stop time) are set
  };

  void Started(const PlayedSound& sound) override;
  void Stopped(const std::string& source) override;

  // Every start and stop, in order.
  const std::vector<Record>& records() const { return records_; }
  // The starts only, in order.
  std::vector<PlayedSound> played() const;
  void Clear() { records_.clear(); }

 private:
  std::vector<Record> records_;
};

}  // namespace minihub
