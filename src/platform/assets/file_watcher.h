// FileWatcher: which of a set of files changed on disk since it was last asked.
//
//   std::unique_ptr<FileWatcher> watcher = FileWatcher::Create();
//   watcher->Watch(content / "scenes/menu.json");
//   ...once per frame, on the frame thread:
//   for (const std::filesystem::path& file : watcher->Poll()) ...reload it
//
// A file has changed when it was written and closed, removed, or replaced by a rename onto its
// name (as most editors save). A file is watched by name, so one that does not exist yet is
// reported when it appears. Each changed file is reported once per Poll however many events it
// had, as the path given to Watch. Poll never blocks and nothing is called back: the caller's
// thread is the only one involved.
//
// Where the system can tell (inotify on Linux), the files' folders are watched and Poll reads
// what happened; elsewhere, or for a folder that cannot be watched, Poll compares each file's
// status (modification time, size, identity) with the last one it saw.
#pragma once

#include <filesystem>
#include <memory>
#include <vector>

namespace minihub {

class FileWatcher {
 public:
  // The best watcher of this platform.
  static std::unique_ptr<FileWatcher> Create();
  // The one that compares file status at every Poll.
  static std::unique_ptr<FileWatcher> CreatePolling();

  virtual ~FileWatcher() = default;

  // Watching a file twice changes nothing. Changes before the call are not reported.
  virtual void Watch(const std::filesystem::path& file) = 0;
  virtual void UnwatchAll() = 0;
  // The watched files changed since the last Poll, in path order.
  virtual std::vector<std::filesystem::path> Poll() = 0;
  // "inotify" or "polling".
  virtual const char* kind() const = 0;
};

}  // namespace minihub
