#include "platform/media/audio_clip.h"

#include <sndfile.h>

namespace minihub {

AudioClipRef MakeAudioClip(std::string name, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = lengthSeconds;
  return clip;
}

AudioClipRef ReadAudioClip(const std::filesystem::path& file, std::string contentPath,
                           std::string& error) {
  SF_INFO info{};
  SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
  if (handle == nullptr) {
    error = sf_strerror(nullptr);
    return nullptr;
  }
  sf_close(handle);
  if (info.samplerate <= 0 || info.channels <= 0 || info.frames < 0) {
    error = "no sample rate or channels in the file";
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->name = file.stem().string();
  clip->path = std::move(contentPath);
  clip->channels = info.channels;
  clip->sampleRate = info.samplerate;
  clip->frames = info.frames;
  clip->length = static_cast<float>(static_cast<double>(info.frames) / info.samplerate);
  return clip;
}

}  // namespace minihub
