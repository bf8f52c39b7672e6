// LoadSceneGame: the loading scene's one component. When its scene starts it waits a frame and
// then loads levelName in the background; frames keep running while it loads, and the loaded
// scene replaces this one when it is done.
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
