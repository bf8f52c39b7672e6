// A scratch content folder and a running Engine for the fuzz targets that read content files.
// Made once per fuzzing process; each input is written to a file of the folder and read back.
// Inputs that load assets restart the Engine first, so that no cached asset of an earlier input
// changes what an input does (a crash found must reproduce from its input alone).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/memory_store.h"

namespace minihub::fuzz {

class ContentFixture {
 public:
  ContentFixture() {
    root_ = std::filesystem::temp_directory_path() / ("minihub-fuzz-" + std::to_string(::getpid()));
    for (const char* folder : {"scenes", "prefabs", "data", "sprites", "videos", "sounds"})
      std::filesystem::create_directories(root_ / folder);
    RestartEngine();
  }
  ~ContentFixture() {
    engine_.reset();
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }

  // A new Engine on an empty store: nothing an earlier input loaded or wrote is left over.
  void RestartEngine() {
    engine_.reset();
    store_ = std::make_unique<MemoryStore>();
    EngineOptions options;
    options.store = store_.get();
    options.contentDir = root_;
    options.workerThreads = 1;
    engine_ = std::make_unique<Engine>(std::move(options));
  }

  Engine& engine() { return *engine_; }
  LogCapture& log() { return log_; }
  const std::filesystem::path& root() const { return root_; }

  // Small valid files for the references an input may make: sprites/icon.png (8 x 8),
  // videos/clip.y4m (two 2 x 2 grey frames), sounds/beep.wav (40 frames of silence) and
  // data/other.json (an empty record).
  void AddMedia() {
    using namespace std::literals;
    Write("sprites/icon.png",
          "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x08\0\0\0\x08\x08\x06\0\0\0"sv);
    Write("videos/clip.y4m",
          "YUV4MPEG2 W2 H2 F30:1 Cmono\nFRAME\n\x80\x80\x80\x80"
          "FRAME\n\x80\x80\x80\x80"sv);
    std::string wav =
        "RIFF\x74\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0"
        "\x02\0\x10\0data\x50\0\0\0"s;
    wav.append(80, '\0');
    Write("sounds/beep.wav", wav);
    Write("data/other.json", "{}");
  }

  // Writes bytes to a content path of the folder; returns the file.
  std::filesystem::path Write(const std::string& path, std::string_view bytes) {
    std::filesystem::path file = root_ / path;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
  }

 private:
  std::filesystem::path root_;
  LogCapture log_;  // keeps the log off the console and bounded (cleared per input)
  std::unique_ptr<MemoryStore> store_;
  std::unique_ptr<Engine> engine_;
};

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace minihub::fuzz
