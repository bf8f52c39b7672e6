// `minihub check [CONTENT]`: whether a content folder is sound, said at once.
//
// It starts every scene for a frame as the app would (so every reference, click binding,
// prefab, override and data table the scene reads is resolved), loads every sprite, sound,
// video, data file and prefab file, and checks what only the whole folder can tell: that every
// launch of a web game has its folder with index.html and the files that page loads, that every
// scene a button opens exists, and that every product of a store's table has a button. Every
// error is printed, one a line, "file:line:column: object path: field: problem" where the file
// is known, with paths relative to the content folder.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace minihub {

struct ContentCheckResult {
  std::vector<std::string> errors;
  std::string summary;  // what was checked: "10 scenes, 14 prefabs, ..."
};

ContentCheckResult CheckContent(const std::filesystem::path& contentDir);

// The command: prints the errors and a last line; returns 0 when there are none, else 1.
int RunContentCheck(const std::filesystem::path& contentDir, std::FILE* out);

}  // namespace minihub
