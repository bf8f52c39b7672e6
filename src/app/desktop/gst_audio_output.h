// GstAudioOutput: the sources' sounds played aloud through GStreamer, in the desktop window.
//
//   gst_init(nullptr, nullptr);
//   AudioMixer::Current().SetOutput(std::make_shared<GstAudioOutput>(engine.contentDir()));
//
// Each started sound is a playbin of its clip's file at the sound's audible volume; a looping
// one starts over at its end, the others go away when done. Stopping a source stops all of
// its sounds. Bus messages arrive through the GLib main loop, which the window runs. A clip
// without a file (made in code) or outside the content folder is not played.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/media/audio_output.h"

typedef struct _GstElement GstElement;
typedef struct _GstMessage GstMessage;

namespace minihub {

class GstAudioOutput : public AudioOutput {
 public:
  // `sink` names the audio sink element ("fakesink" in tests); autoaudiosink by default.
  explicit GstAudioOutput(std::filesystem::path contentDir, std::string sink = "");
  ~GstAudioOutput() override;
  GstAudioOutput(const GstAudioOutput&) = delete;
  GstAudioOutput& operator=(const GstAudioOutput&) = delete;

  void Started(const PlayedSound& sound) override;
  void Stopped(const std::string& source) override;

  // Sounds playing (or starting) now.
  size_t playing() const { return voices_.size(); }

 private:
  struct Voice {
    std::string source;
    bool loop = false;
    GstElement* pipeline = nullptr;
  };
  int OnMessage(GstElement* pipeline, GstMessage* message);
  void End(GstElement* pipeline);

  std::filesystem::path contentDir_;
  std::string sink_;
  std::vector<Voice> voices_;
};

}  // namespace minihub
