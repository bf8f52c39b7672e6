// A scratch content folder and a running Engine for the fuzz targets that read content files.
// Made once per fuzzing process; each input is written to a file of the folder and read back.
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
    root_ = std::filesystem::temp_directory_path() /
            ("minihub-fuzz-" + std::to_string(::getpid()));
    for (const char* folder : {"scenes", "prefabs", "data", "sprites", "videos", "sounds"})
      std::filesystem::create_directories(root_ / folder);
    EngineOptions options;
    options.store = &store_;
    options.contentDir = root_;
    options.workerThreads = 1;
    engine_ = std::make_unique<Engine>(std::move(options));
  }
  ~ContentFixture() {
    engine_.reset();
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }

  Engine& engine() { return *engine_; }
  LogCapture& log() { return log_; }
  const std::filesystem::path& root() const { return root_; }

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
  MemoryStore store_;
  std::unique_ptr<Engine> engine_;
};

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace minihub::fuzz
