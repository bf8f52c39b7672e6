// Addresses of the built-in assets folder (the content folder, Engine::contentDir()).
//
//   std::string url = AssetUrl(contentDir, "local_www/index.html");   // "file:///.../index.html"
//   std::optional<std::filesystem::path> page = AssetPathOfUrl(contentDir, url);
//
// Only paths that stay inside the folder are given an address: an absolute path, "..", or a link
// that leads out of it is refused (empty text / nullopt), so nothing else of the machine can be
// opened through an asset address.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace minihub {

// The longest path the file system takes (PATH_MAX); a longer one is refused without a look.
inline constexpr size_t kMaxPathBytes = 4096;

// The file:// address of `relativePath` inside `contentDir`; empty when the path would leave it.
std::string AssetUrl(const std::filesystem::path& contentDir, std::string_view relativePath);

// The file inside `contentDir` that a file:// address names (query and fragment ignored);
// nullopt for another scheme, a malformed address or a file outside the folder.
std::optional<std::filesystem::path> AssetPathOfUrl(const std::filesystem::path& contentDir,
                                                    std::string_view url);

// Whether `path` (existing or not) lies inside `folder`, links resolved.
bool IsInsideFolder(const std::filesystem::path& folder, const std::filesystem::path& path);

}  // namespace minihub
