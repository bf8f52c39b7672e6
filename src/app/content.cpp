#include "app/content.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_file.h"

namespace minihub {

std::vector<std::string> Content::SceneNames() const {
  return SceneFiles::List(scenesDir());
}

void Content::Install(Engine& engine) const {
  SceneFiles::Install(engine.scenes(), scenesDir());
}

}  // namespace minihub
