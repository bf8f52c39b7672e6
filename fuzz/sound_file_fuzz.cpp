// The sound-file loader on any file: the first byte picks the extension the file is given (the
// header readers are chosen by it), the rest is the file. A clip with a sane format and length,
// or a reason, never a crash. The header reader of the builds without libsndfile reads the same
// file and is held to the same.
#include <cmath>
#include <cstdlib>

#include "content_fixture.h"
#include "platform/assets/audio_clip.h"
#include "platform/portable/audio_file_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace minihub;
  static fuzz::ContentFixture fixture;
  if (size == 0) return 0;
  static const char* const kExtensions[] = {".ogg", ".wav", ".flac", ".opus", ".aiff"};
  std::string path = std::string("sounds/fuzz") + kExtensions[data[0] % 5];
  std::filesystem::path file = fixture.Write(path, fuzz::Bytes(data + 1, size - 1));
  std::string error;
  AudioClipRef clip = ReadAudioClip(file, path, error);
  if (clip) {
    if (clip->channels <= 0 || clip->sampleRate <= 0 || clip->frames < 0) std::abort();
    if (!std::isfinite(clip->length) || clip->length < 0) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  AudioFileInfo info;
  error.clear();
  if (ReadAudioFileHeaders(file, info, error)) {
    if (info.channels <= 0 || info.sampleRate <= 0 || info.frames < 0) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  std::filesystem::remove(file);
  return 0;
}
