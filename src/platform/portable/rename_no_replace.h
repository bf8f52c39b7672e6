// RenameNoReplace: renames a file without ever replacing an existing one. The kernel refuses the
// replace itself where it can (Linux's renameat2); elsewhere (the browser's file system), and on
// file systems that cannot, the target is checked first.
#pragma once

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace minihub {

inline std::error_code RenameNoReplace(const std::filesystem::path& from,
                                       const std::filesystem::path& to) {
#if defined(RENAME_NOREPLACE)
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  int error = errno;
  if (error != EINVAL && error != ENOSYS) return {error, std::generic_category()};
#endif
  std::error_code code;
  if (std::filesystem::exists(std::filesystem::symlink_status(to, code))) {
    return std::make_error_code(std::errc::file_exists);
  }
  std::filesystem::rename(from, to, code);
  return code;
}

}  // namespace minihub
