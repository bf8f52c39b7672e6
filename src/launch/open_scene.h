// OpenScene: the launch of a carousel item (or any scene change a control asks for).
//
//   openScene.sceneName = "game";
//   openScene.sceneParameter = "GameItem3";   // filled in by the menu from the item table
//   openScene.Open();                          // bound to a tap on the unlocked item
//
// Open stores the parameter under sceneParamenerPrefKey (when useSceneParameter is set and
// there is one) and logs "Play_" + parameter to analytics, hides the banner, asks for a paced
// interstitial when useAD is set, and loads sceneName with the plain scene load. The game
// scene's OpenLocalURL consumes the stored parameter. A way back to the menu is an OpenScene
// with useSceneParameter off, which leaves any stored parameter alone.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class OpenScene : public Component {
 public:
  static constexpr const char* kDefaultParameterKey = "SceneParameter";

  std::string sceneName;
  bool useSceneParameter = true;
  std::string sceneParameter;
  bool useAD = false;
  std::string sceneParamenerPrefKey = kDefaultParameterKey;

  void Open();

  static void DescribeFields(FieldTable<OpenScene>& t) {
    t.Field("sceneName", &OpenScene::sceneName)
        .Field("useSceneParameter", &OpenScene::useSceneParameter)
        .Field("sceneParameter", &OpenScene::sceneParameter)
        .Field("useAD", &OpenScene::useAD)
        .Field("sceneParamenerPrefKey", &OpenScene::sceneParamenerPrefKey);
  }
};

}  // namespace minihub
