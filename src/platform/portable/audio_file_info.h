// The format and length of an audio file, from the headers of the formats the app ships (PCM
// WAV, FLAC and Ogg Vorbis). Any other format is read by libsndfile where the build has it; the
// library is opened the first time such a file is read, so a program whose clips are all in the
// shipped formats never loads it (nor its seven codec libraries).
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
// The headers alone (all the browser build has).
bool ReadAudioFileHeaders(const std::filesystem::path& file, AudioFileInfo& info,
                          std::string& error);
// libsndfile alone; false with "...cannot be loaded..." where the build or the system lacks it.
bool ReadAudioFileWithLibrary(const std::filesystem::path& file, AudioFileInfo& info,
                              std::string& error);

}  // namespace minihub
