#include "platform/portable/audio_file_info.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#if MINIHUB_HAS_SNDFILE
#include <dlfcn.h>
#include <sndfile.h>
#endif

namespace minihub {

namespace {

uint32_t Le(const unsigned char* p, int bytes) {
  // Builds from the highest byte down: 44 AC 00 00 gives 0xAC44, 44100. There is no bounds check,
  // so callers prove the bytes exist first; more than four would not fit the result.
  uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; i--) value = value << 8 | p[i];
  return value;
}

// `exact`: whether the frame count read is the decoder's (a compressed WAV's block size is not
// a frame's, and a FLAC stream may leave its length unsaid).
bool ReadWav(const std::vector<unsigned char>& data, AudioFileInfo& info, std::string& error,
             bool& exact) {
  int blockAlign = 0;
  bool haveFormat = false;
  for (size_t at = 12; at + 8 <= data.size();) {
    const unsigned char* chunk = data.data() + at;
    uint64_t size = Le(chunk + 4, 4);
    uint64_t available = data.size() - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && available >= 16) {
      uint32_t format = Le(chunk + 8, 2);  // 1 integer PCM, 3 float, 0xfffe extensible
      exact = format == 1 || format == 3 || format == 0xfffe;
      info.channels = static_cast<int>(Le(chunk + 10, 2));
      info.sampleRate = static_cast<int>(Le(chunk + 12, 4));
      blockAlign = static_cast<int>(Le(chunk + 20, 2));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat || blockAlign <= 0) break;
      // A data chunk cut short counts what is there.
      info.frames =
          static_cast<int64_t>(std::min(size, available) / static_cast<uint64_t>(blockAlign));
      return true;
    }
    at += 8 + size + (size & 1);
  }
  error = "no format or data in the WAV file";
  return false;
}

bool ReadFlac(const std::vector<unsigned char>& data, AudioFileInfo& info, std::string& error,
              bool& exact) {
  // The first metadata block is STREAMINFO: after 10 bytes of block and frame sizes come 20 bits
  // of sample rate, 3 of channels - 1, 5 of bits per sample - 1 and 36 of total samples.
  if (data.size() < 8 + 18 || (data[4] & 0x7f) != 0) {
    error = "no stream information in the FLAC file";
    return false;
  }
  const unsigned char* p = data.data() + 8 + 10;
  info.sampleRate = static_cast<int>(p[0] << 12 | p[1] << 4 | p[2] >> 4);
  info.channels = ((p[2] >> 1) & 0x07) + 1;
  info.frames = static_cast<int64_t>(p[3] & 0x0f) << 32 | static_cast<int64_t>(p[4]) << 24 |
                static_cast<int64_t>(p[5]) << 16 | static_cast<int64_t>(p[6]) << 8 | p[7];
  exact = info.frames > 0;
  return true;
}

bool ReadOggVorbis(const std::vector<unsigned char>& data, AudioFileInfo& info,
                   std::string& error) {
  // The first page holds the identification header; the last page's granule position is the
  // stream's length in frames.
  static const unsigned char kIdentification[] = {1, 'v', 'o', 'r', 'b', 'i', 's'};
  if (data.size() < 28) {
    error = "the Ogg file is too short";
    return false;
  }
  size_t header = 27 + data[26];
  if (data.size() < header + 16 || std::memcmp(data.data() + header, kIdentification, 7) != 0) {
    error = "the Ogg file holds no Vorbis stream";
    return false;
  }
  info.channels = data[header + 11];
  info.sampleRate = static_cast<int>(Le(data.data() + header + 12, 4));
  for (size_t at = data.size() - 27 + 1; at-- > 0;) {
    if (std::memcmp(data.data() + at, "OggS", 4) == 0) {
      uint64_t granule =
          static_cast<uint64_t>(Le(data.data() + at + 10, 4)) << 32 | Le(data.data() + at + 6, 4);
      if (granule == ~uint64_t{0}) continue;  // a page on which no packet ends
      if (granule > static_cast<uint64_t>(INT64_MAX)) break;
      info.frames = static_cast<int64_t>(granule);
      return true;
    }
  }
  error = "no pages in the Ogg file";
  return false;
}

bool ReadHeaders(const std::filesystem::path& file, AudioFileInfo& info, std::string& error,
                 bool& exact) {
  exact = true;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return false;
  }
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  info = {};
  bool read = false;
  if (data.size() >= 12 && std::memcmp(data.data(), "RIFF", 4) == 0 &&
      std::memcmp(data.data() + 8, "WAVE", 4) == 0) {
    read = ReadWav(data, info, error, exact);
  } else if (data.size() >= 4 && std::memcmp(data.data(), "fLaC", 4) == 0) {
    read = ReadFlac(data, info, error, exact);
  } else if (data.size() >= 4 && std::memcmp(data.data(), "OggS", 4) == 0) {
    read = ReadOggVorbis(data, info, error);
    exact = info.frames > 0;
  } else {
    error = "not a WAV, FLAC or Ogg Vorbis file";
  }
  if (read && (info.sampleRate <= 0 || info.channels <= 0)) {
    error = "no sample rate or channels in the file";
    read = false;
  }
  return read;
}

#if MINIHUB_HAS_SNDFILE
constexpr const char* kSndfileLibrary = "libsndfile.so.1";

struct SndfileApi {
  decltype(&sf_open) open = nullptr;
  decltype(&sf_close) close = nullptr;
  decltype(&sf_strerror) strerror = nullptr;
  std::string error;  // why the library is not there; empty once it is loaded
};

SndfileApi LoadSndfile() {
  SndfileApi api;
  // Kept open for the life of the process, as a linked library would be.
  void* library = ::dlopen(kSndfileLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* reason = ::dlerror();
    api.error = std::string(kSndfileLibrary) + " cannot be loaded" +
                (reason != nullptr ? std::string(": ") + reason : std::string());
    return api;
  }
  api.open = reinterpret_cast<decltype(api.open)>(::dlsym(library, "sf_open"));
  api.close = reinterpret_cast<decltype(api.close)>(::dlsym(library, "sf_close"));
  api.strerror = reinterpret_cast<decltype(api.strerror)>(::dlsym(library, "sf_strerror"));
  if (api.open == nullptr || api.close == nullptr || api.strerror == nullptr)
    api.error = std::string(kSndfileLibrary) + " lacks sf_open, sf_close or sf_strerror";
  return api;
}

// Loaded once, on first use, from whichever thread comes first.
const SndfileApi& Sndfile() {
  static const SndfileApi api = LoadSndfile();
  return api;
}
#endif

}  // namespace

bool ReadAudioFileHeaders(const std::filesystem::path& file, AudioFileInfo& info,
                          std::string& error) {
  bool exact = true;
  return ReadHeaders(file, info, error, exact);
}

bool ReadAudioFileWithLibrary(const std::filesystem::path& file, AudioFileInfo& info,
                              std::string& error) {
#if MINIHUB_HAS_SNDFILE
  const SndfileApi& sndfile = Sndfile();
  if (!sndfile.error.empty()) {
    error = sndfile.error;
    return false;
  }
  SF_INFO sf{};
  SNDFILE* handle = sndfile.open(file.c_str(), SFM_READ, &sf);
  if (handle == nullptr) {
    error = sndfile.strerror(nullptr);
    return false;
  }
  sndfile.close(handle);
  if (sf.samplerate <= 0 || sf.channels <= 0 || sf.frames < 0) {
    error = "no sample rate or channels in the file";
    return false;
  }
  info = {sf.channels, sf.samplerate, sf.frames};
  return true;
#else
  (void)file;
  (void)info;
  error = "this build reads audio files without libsndfile";
  return false;
#endif
}

bool ReadAudioFileInfo(const std::filesystem::path& file, AudioFileInfo& info, std::string& error) {
  bool exact = true;
  AudioFileInfo fromHeaders;
  std::string headerError;
  bool read = ReadHeaders(file, fromHeaders, headerError, exact);
  if (read && exact) {
    info = fromHeaders;
    return true;
  }
#if MINIHUB_HAS_SNDFILE
  // Any other format, or a header that does not say its length: the decoder's reading. Where
  // the library cannot be loaded, what the headers said is better than nothing.
  if (ReadAudioFileWithLibrary(file, info, error)) return true;
  if (!Sndfile().error.empty()) {
    if (read) {
      info = fromHeaders;
      return true;
    }
    error = headerError + " (and " + error + ")";
  }
  return false;
#else
  info = fromHeaders;
  error = headerError;
  return read;
#endif
}

}  // namespace minihub
