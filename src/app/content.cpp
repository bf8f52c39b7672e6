/*
 * Finds scene files for the engine and picks the one to start with; listing and installing use the
 * same scenes folder, so a listed name belongs to an installed scene.
 */
#include "app/content.h"

#include "platform/assets/scene_file.h"
#include "platform/engine/engine.h"

namespace minihub {

std::vector<std::string> Content::SceneNames() const {
  return SceneFiles::List(scenesDir());
}

std::string Content::DefaultScene() const {
  std::vector<std::string> names = SceneNames();
  for (const std::string& name : names)
    if (name == kMenuScene) return name;
  return names.empty() ? std::string() : names.front();
}

void Content::Install(Engine& engine) const {
  SceneFiles::Install(engine.scenes(), scenesDir());
}

}  // namespace minihub
