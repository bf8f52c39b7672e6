#include "platform/testing/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace minihub {

TempDir::TempDir(std::string_view label) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("minihub-" + std::string(label) + "-XXXXXX"))
          .string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace minihub
