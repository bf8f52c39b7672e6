// AudioClip: one sound asset, as the asset database reads it from an audio file of the content
// folder (or as a test makes it). Sources play clips; the sound players key them by name.
//
//   std::string error;
//   AudioClipRef clip = ReadAudioClip("/app/content/Resources/Sounds/deny.wav",
//                                     "Resources/Sounds/deny.wav", error);
//   if (clip) use(clip->length);     // seconds, from the file's frame count and sample rate
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/fields.h"

namespace minihub {

struct AudioClip {
  std::string name;  // the file name without extension: "deny"
  std::string path;  // content path, e.g. "Resources/Sounds/deny.wav"; empty when made in code
  float length = 0;  // seconds
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
};

// Clips are shared and never change once read; "no clip" is a null reference.
using AudioClipRef = std::shared_ptr<const AudioClip>;

// A clip made in code (tests, generated tones), with no file behind it.
AudioClipRef MakeAudioClip(std::string name, float lengthSeconds);

// Reads the clip's format and length from an audio file (any format libsndfile reads: WAV,
// FLAC, Ogg Vorbis, ...). Null, with the reader's reason in `error`, when the file is missing
// or is not audio.
AudioClipRef ReadAudioClip(const std::filesystem::path& file, std::string contentPath,
                           std::string& error);

// In scene and data files a clip is its content path ("Resources/Sounds/deny.wav") or null.
template <>
struct FieldCodec<AudioClipRef> {
  static void Read(const Json& j, AudioClipRef& out, FieldContext& c);
  static Json Write(const AudioClipRef& v);
};

}  // namespace minihub
