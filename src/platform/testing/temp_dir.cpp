#include "platform/testing/temp_dir.h"

#include <cstdio>
#include <random>
#include <string>
#include <system_error>

namespace minihub {

// The name's suffix comes from the system's entropy source, not from the clock or the pid:
// under node every process has the same pid and a millisecond clock, so two tests starting
// together would draw the same mkdtemp name again and again.
TempDir::TempDir(std::string_view label) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; attempt++) {
    char suffix[9];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(entropy()));
    path_ =
        std::filesystem::temp_directory_path() / ("minihub-" + std::string(label) + "-" + suffix);
    std::error_code error;
    if (std::filesystem::create_directory(path_, error)) return;  // made here: nobody else's
    if (error) throw std::system_error(error, "creating " + path_.string());
  }
  throw std::system_error(std::make_error_code(std::errc::file_exists),
                          "no free name for a temporary folder like " + path_.string());
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace minihub
