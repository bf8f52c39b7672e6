/*
 * Builds clip objects, either from a given name and length or from an audio file's header data,
 * with null for a file that can't be read.
 */
#include "platform/media/audio_clip.h"

#include "platform/portable/audio_file_info.h"

namespace minihub {

AudioClipRef MakeAudioClip(std::string name, float lengthSeconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = lengthSeconds;
  return clip;
}

AudioClipRef ReadAudioClip(const std::filesystem::path& file, std::string contentPath,
                           std::string& error) {
  AudioFileInfo info;
  if (!ReadAudioFileInfo(file, info, error)) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = file.stem().string();
  clip->path = std::move(contentPath);
  clip->channels = info.channels;
  clip->sampleRate = info.sampleRate;
  clip->frames = info.frames;
  // Divided as double because a float holds whole frame counts exactly only up to 16,777,216;
  // 66,150 frames at 44,100 Hz give 1.5 seconds.
  clip->length = static_cast<float>(static_cast<double>(info.frames) / info.sampleRate);
  return clip;
}

}  // namespace minihub
