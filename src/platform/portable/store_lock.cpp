#include "platform/portable/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page's word on the store `file`: 1 this page holds its lock, 0 another tab holds it,
// -1 the page has no lock for it (no page at all under node, no Web Locks, another file).
// clang-format off
EM_JS(int, minihub_js_store_lock, (const char* file), {
  const host = Module["minihubHost"];
  if (!host || !host.storeLock) return -1;
  return host.storeLock(UTF8ToString(file));
});
// clang-format on
#endif

namespace minihub {

StoreLock::~StoreLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool StoreLock::Take(const std::string& file) {
#ifdef __EMSCRIPTEN__
  const int page = minihub_js_store_lock(file.c_str());
  if (page == 1) return true;
  if (page == 0) {
    holder_ = "another tab of this page (it holds the lock of " + file + ")";
    return false;
  }
#endif
  const std::string lockPath = file + ".lock";
  fd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return true;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  const int error = errno;
  ::close(fd_);
  fd_ = -1;
  if (error != EWOULDBLOCK) return true;
  holder_ = "another program (it holds " + lockPath + ")";
  return false;
}

}  // namespace minihub
