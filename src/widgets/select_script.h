// SelectScript: switches a photo screen between its game, camera and current-photo panels.
// The most recently created one is Instance; it starts on the game with the camera panel.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class SelectScript : public Component {
 public:
  static inline Ref<SelectScript> Instance;

  Ref<SceneObject> gameContainer;
  Ref<SceneObject> webCamContaner;
  Ref<SceneObject> currentPhotoContaner;

  void ShowGame();
  void OpenWebCamContainer();
  void OpenCurrentPhotoContainer();

  void OnCreated() override;
  void OnSceneStart() override { ShowGame(); }

  static void DescribeFields(FieldTable<SelectScript>& t) {
    t.Field("gameContainer", &SelectScript::gameContainer)
        .Field("webCamContaner", &SelectScript::webCamContaner)
        .Field("currentPhotoContaner", &SelectScript::currentPhotoContaner);
  }
};

}  // namespace minihub
