// LoadSceneGame: the loading scene's one component. When its scene starts it waits a frame and
// then loads levelName in the background: a scene file is read and parsed on a worker while
// frames run, and the loaded scene replaces this one when it is done. A level that cannot be
// loaded (missing, or a broken file) is logged as an error and this scene stays.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/task.h"

namespace minihub {

class LoadSceneGame : public Component {
 public:
  std::string levelName;

  void OnSceneStart() override;
  Task LoadNewLevel();

  static void DescribeFields(FieldTable<LoadSceneGame>& t) {
    t.Field("levelName", &LoadSceneGame::levelName);
  }
};

}  // namespace minihub
