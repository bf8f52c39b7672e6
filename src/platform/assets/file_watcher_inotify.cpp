// FileWatcher::Create on Linux: inotify on the folders of the watched files. A folder is watched
// rather than the file, because an editor that saves by renaming a new file onto the old name
// would end a watch on the file itself.
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "platform/assets/file_watcher_polling.h"

namespace minihub {

namespace {

// Written and closed, renamed onto or away from the name, removed; the folder itself going away.
constexpr uint32_t kEvents = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE |
                             IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

class InotifyFileWatcher final : public FileWatcher {
 public:
  explicit InotifyFileWatcher(int fd) : fd_(fd) {}
  ~InotifyFileWatcher() override { ::close(fd_); }
  InotifyFileWatcher(const InotifyFileWatcher&) = delete;
  InotifyFileWatcher& operator=(const InotifyFileWatcher&) = delete;

  void Watch(const std::filesystem::path& file) override {
    std::filesystem::path key = PollingFileWatcher::Key(file);
    if (files_.count(key) != 0 || polled_.count(key) != 0) return;
    std::filesystem::path folder = key.parent_path();
    auto known = folders_.find(folder);
    if (known == folders_.end()) {
      int wd = ::inotify_add_watch(fd_, folder.c_str(), kEvents);
      if (wd < 0) {
        // No such folder yet, no permission, out of watches: compare its status instead.
        polled_.insert(key);
        fallback_.Watch(file);
        return;
      }
      known = folders_.emplace(folder, wd).first;
      byDescriptor_[wd] = folder;
    }
    files_.emplace(key, file);
  }

  void UnwatchAll() override {
    for (const auto& [folder, wd] : folders_) ::inotify_rm_watch(fd_, wd);
    Drain();  // what was queued before belongs to the old watches
    folders_.clear();
    byDescriptor_.clear();
    files_.clear();
    polled_.clear();
    fallback_.UnwatchAll();
  }

  std::vector<std::filesystem::path> Poll() override {
    std::set<std::filesystem::path> changed;
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      ssize_t size = ::read(fd_, buffer, sizeof buffer);
      if (size <= 0) break;  // EAGAIN: nothing more queued
      for (ssize_t at = 0; at < size;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if ((event->mask & IN_Q_OVERFLOW) != 0) {
          // Events were lost: every file may have changed.
          for (const auto& [key, given] : files_) changed.insert(given);
          continue;
        }
        auto folder = byDescriptor_.find(event->wd);
        if (folder == byDescriptor_.end()) continue;
        if ((event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) != 0) {
          FolderGone(folder->second, changed);
          continue;
        }
        if (event->len == 0) continue;
        auto file = files_.find(folder->second / event->name);
        if (file != files_.end()) changed.insert(file->second);
      }
    }
    for (std::filesystem::path& file : fallback_.Poll()) changed.insert(std::move(file));
    return {changed.begin(), changed.end()};
  }

  const char* kind() const override { return "inotify"; }

 private:
  // The folder was removed or moved: its files are gone from their names (reported), and from
  // now on their status is compared, so that they are seen again when the folder comes back.
  void FolderGone(std::filesystem::path folder, std::set<std::filesystem::path>& changed) {
    auto wd = folders_.find(folder);
    if (wd == folders_.end()) return;
    ::inotify_rm_watch(fd_, wd->second);
    byDescriptor_.erase(wd->second);
    folders_.erase(wd);
    for (auto it = files_.begin(); it != files_.end();) {
      if (it->first.parent_path() != folder) {
        ++it;
        continue;
      }
      changed.insert(it->second);
      polled_.insert(it->first);
      fallback_.Watch(it->second);
      it = files_.erase(it);
    }
  }

  void Drain() {
    char buffer[4096];
    while (::read(fd_, buffer, sizeof buffer) > 0) {
    }
  }

  int fd_;
  std::map<std::filesystem::path, int> folders_;
  std::map<int, std::filesystem::path> byDescriptor_;
  std::map<std::filesystem::path, std::filesystem::path> files_;  // key -> as given
  std::set<std::filesystem::path> polled_;
  PollingFileWatcher fallback_;
};

}  // namespace

std::unique_ptr<FileWatcher> FileWatcher::Create() {
  int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return CreatePolling();
  return std::make_unique<InotifyFileWatcher>(fd);
}

}  // namespace minihub
