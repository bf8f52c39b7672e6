// For tests that open WebKit views: a display check and a machine WebKit can run on.
//
//   if (!PrepareWebKitTest()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
//
// WebKit writes into HOME, so a test gets a temporary one. Its sandbox needs user namespaces;
// where the machine blocks them (and only there) the sandbox is switched off for the test.
#pragma once

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace minihub {

inline bool UserNamespacesWork() {
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) _exit(unshare(CLONE_NEWUSER) == 0 ? 0 : 1);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline bool PrepareWebKitTest() {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  static bool prepared = [] {
    std::filesystem::path home = std::filesystem::temp_directory_path() /
                                 ("minihub_webkit_home_" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    if (!UserNamespacesWork()) setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", 1);
    return true;
  }();
  return prepared;
}

}  // namespace minihub
