// TempDir: a fresh folder under the system's temporary directory for one test, removed with it.
//
// The name is drawn at random and the folder made atomically, so two tests running at the same
// time never share one, not even where every process has the same pid (the browser build).
//
//   TempDir temp("levels");
//   std::ofstream(temp.Path() / "data.json") << "{}";
#pragma once

#include <filesystem>
#include <string_view>

namespace minihub {

class TempDir {
 public:
  // Creates "<tmp>/minihub-<label>-<8 hex digits>"; throws std::system_error if it cannot.
  explicit TempDir(std::string_view label = "test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace minihub
