/*
 * Puts the parameter into the prefs before asking for the scene load, so that a component of the
 * next scene can take it from there as soon as it is created.
 */
#include "launch/open_scene.h"

#include "ads/ads_manager.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"
#include "services/analytics.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(OpenScene);
MINIHUB_CLICKABLE(OpenScene, Open);

void OpenScene::Open() {
  if (useSceneParameter && !sceneParameter.empty()) {
    engine().prefs().SetString(sceneParamenerPrefKey, sceneParameter);
    if (Analytics::Instance) Analytics::Instance->AddLog("Play_" + sceneParameter);
  }
  AdsManager::HideBanner();
  if (useAD) AdsManager::ShowInterstitial(false);
  engine().scenes().LoadScene(sceneName);
}

}  // namespace minihub
