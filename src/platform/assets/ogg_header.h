// The format and length of an Ogg Vorbis or Ogg Opus file from its first and last pages: the
// first page's identification header gives channels and sample rate, the last page's granule
// position the number of samples. A few kilobytes read instead of a decoder's set-up, which
// matters when a scene loads many clips only to learn their lengths.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace minihub {

struct OggAudioInfo {
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
};

// Nullopt when the file is not an Ogg Vorbis or Opus stream this reader understands (the caller
// then asks the full decoder); `error` is left alone in that case.
std::optional<OggAudioInfo> ReadOggAudioInfo(const std::filesystem::path& file);

// The same from the bytes of a file's head and tail (tail = the file's last bytes; for a short
// file both may be the whole file). For tests and the fuzz target.
std::optional<OggAudioInfo> ParseOggAudioInfo(std::string_view head, std::string_view tail);

}  // namespace minihub
