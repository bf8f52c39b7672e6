#include "launch/load_scene_game.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(LoadSceneGame);

void LoadSceneGame::OnSceneStart() {
  StartTask(LoadNewLevel(), "LoadNewLevel");
}

Task LoadSceneGame::LoadNewLevel() {
  co_await NextFrame{};
  std::shared_ptr<SceneLoadOperation> load = engine().scenes().LoadSceneAsync(levelName);
  while (!load->isDone()) co_await NextFrame{};
  // A load that failed has said why in the log; this scene stays.
  if (load->failed()) co_return;
  co_await load;
}

}  // namespace minihub
