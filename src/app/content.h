// The content folder the program runs: scene files under scenes/, shipped sessions under
// sessions/.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace minihub {

class Engine;

class Content {
 public:
  explicit Content(std::filesystem::path dir) : dir_(std::move(dir)) {}

  const std::filesystem::path& dir() const { return dir_; }
  std::filesystem::path scenesDir() const { return dir_ / "scenes"; }
  // The session run when the program gets no script and no terminal: the app played from its
  // first scene.
  std::filesystem::path shippedSession() const { return dir_ / "sessions" / "app.session"; }
  // The scene the app starts with: the menu, or without one the first scene by name.
  static constexpr const char* kMenuScene = "menu";
  // Scene names in name order.
  std::vector<std::string> SceneNames() const;
  // The scene to start when none is asked for; empty when there is no scene at all.
  std::string DefaultScene() const;
  // Makes the scene files loadable by name in this engine.
  void Install(Engine& engine) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace minihub
