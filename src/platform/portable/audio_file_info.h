// The format and length of an audio file. libsndfile reads them where the build has it (any
// format it reads); elsewhere (the browser build) ReadAudioFileHeaders reads them from the
// headers of the formats the app ships: WAV, FLAC and Ogg Vorbis.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace minihub {

struct AudioFileInfo {
  int channels = 0;
  int sampleRate = 0;
  int64_t frames = 0;
};

// False, with the reason in `error`, when the file is missing or is not audio it can read.
bool ReadAudioFileInfo(const std::filesystem::path& file, AudioFileInfo& info, std::string& error);
bool ReadAudioFileHeaders(const std::filesystem::path& file, AudioFileInfo& info,
                          std::string& error);

}  // namespace minihub
