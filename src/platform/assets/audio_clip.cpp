/*
 * Builds shared AudioClip records, either from a given name and length or from what an audio file
 * says about itself. Files with an Ogg extension try the short header read first; other files, and
 * those it gives no answer for, go to the general reader, which alone fills `error`.
 */
#include "platform/assets/audio_clip.h"

#include "platform/assets/ogg_header.h"
#include "platform/portable/audio_file_info.h"

namespace minihub {

// Path stays empty and channels, sampleRate and frames stay 0, so nothing may divide by this
// clip's rate.
AudioClipRef MakeAudioClip(std::string name, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = lengthSeconds;
  return clip;
}

AudioClipRef ReadAudioClip(const std::filesystem::path& file, std::string contentPath,
                           std::string& error) {
  // An Ogg file's length is on its last page: a decoder's set-up only to learn it is the
  // slowest part of loading a scene's clips.
  std::string extension = file.extension().string();
  // The comparison is case-sensitive: ".OGG" takes the general reader below.
  if (extension == ".ogg" || extension == ".oga" || extension == ".opus") {
    if (std::optional<OggAudioInfo> ogg = ReadOggAudioInfo(file)) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = file.stem().string();
      clip->path = std::move(contentPath);
      clip->channels = ogg->channels;
      clip->sampleRate = ogg->sampleRate;
      clip->frames = ogg->frames;
      // Divided as double to keep the fraction: 66150 frames at 44100 give 1.5 seconds, where
      // whole numbers would give 1.
      clip->length = static_cast<float>(static_cast<double>(ogg->frames) / ogg->sampleRate);
      return clip;
    }
  }
  AudioFileInfo info;
  if (!ReadAudioFileInfo(file, info, error)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = file.stem().string();
  clip->path = std::move(contentPath);
  clip->channels = info.channels;
  clip->sampleRate = info.sampleRate;
  clip->frames = info.frames;
  clip->length = static_cast<float>(static_cast<double>(info.frames) / info.sampleRate);
  return clip;
}

}  // namespace minihub
