// The FileWatcher that compares each watched file's status at every Poll: the fallback where the
// system cannot report changes, and for files whose folder cannot be watched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

#include "platform/assets/file_watcher.h"

namespace minihub {

class PollingFileWatcher final : public FileWatcher {
 public:
  void Watch(const std::filesystem::path& file) override;
  void UnwatchAll() override;
  std::vector<std::filesystem::path> Poll() override;
  const char* kind() const override { return "polling"; }

  // The absolute, normal form of a path: the key a watcher knows a file by.
  static std::filesystem::path Key(const std::filesystem::path& file);

 private:
  struct Stamp {
    bool exists = false;
    int64_t size = 0;
    uint64_t device = 0;
    uint64_t inode = 0;  // a rename onto the name brings another file
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    bool operator==(const Stamp&) const = default;
  };
  struct Watched {
    std::filesystem::path given;
    Stamp stamp;
  };
  static Stamp StampOf(const std::filesystem::path& file);

  std::map<std::filesystem::path, Watched> files_;
};

}  // namespace minihub
