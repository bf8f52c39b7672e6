// The polling watcher, and Create() where the system offers nothing better (see
// file_watcher_inotify.cpp for Linux).
#include "platform/assets/file_watcher_polling.h"

#include <sys/stat.h>

#include <algorithm>

namespace minihub {

// Works on the text only: "a/../b.json" and "b.json" share a key, but links are not resolved. A
// relative path is tied to the working directory at the time of the call.
std::filesystem::path PollingFileWatcher::Key(const std::filesystem::path& file) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(file, error);
  return (error ? file : absolute).lexically_normal();
}

PollingFileWatcher::Stamp PollingFileWatcher::StampOf(const std::filesystem::path& file) {
  struct stat status {};
  // Any failure of stat counts as a missing file. Two such stamps are equal, so a file that stays
  // missing is not reported.
  if (::stat(file.c_str(), &status) != 0) return {};
  Stamp stamp;
  stamp.exists = true;
  stamp.size = static_cast<int64_t>(status.st_size);
  stamp.device = static_cast<uint64_t>(status.st_dev);
  stamp.inode = static_cast<uint64_t>(status.st_ino);
  stamp.modifiedSeconds = static_cast<int64_t>(status.st_mtim.tv_sec);
  stamp.modifiedNanoseconds = static_cast<int64_t>(status.st_mtim.tv_nsec);
  return stamp;
}

void PollingFileWatcher::Watch(const std::filesystem::path& file) {
  std::filesystem::path key = Key(file);
  // Keeps the first stamp; taking a new one here would swallow a change not yet polled.
  if (files_.count(key) != 0) return;
  files_.emplace(key, Watched{file, StampOf(key)});
}

void PollingFileWatcher::UnwatchAll() {
  files_.clear();
}

std::vector<std::filesystem::path> PollingFileWatcher::Poll() {
  std::vector<std::filesystem::path> changed;
  for (auto& [key, watched] : files_) {
    Stamp now = StampOf(key);
    if (now == watched.stamp) continue;
    // Stored at once so the same change is not reported again. A file made and removed between two
    // polls leaves equal stamps and goes unseen.
    watched.stamp = now;
    changed.push_back(watched.given);
  }
  // The map is ordered by key, but the paths handed back are the given ones, which may sort
  // differently.
  std::sort(changed.begin(), changed.end());
  return changed;
}

std::unique_ptr<FileWatcher> FileWatcher::CreatePolling() {
  return std::make_unique<PollingFileWatcher>();
}

#ifndef MINIHUB_HAS_INOTIFY
std::unique_ptr<FileWatcher> FileWatcher::Create() {
  return CreatePolling();
}
#endif

}  // namespace minihub
