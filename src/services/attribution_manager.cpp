/*
 * Publishes the component as Instance and asks the attribution SDK to connect at scene start and
 * on each return from the background. Those two paths test useOnAndroid; VelkinConnect does not,
 * so a button bound to it connects either way.
 */
#include "services/attribution_manager.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/singleton.h"
#include "platform/sdk/attribution/attribution_sdk.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(AttributionManager);
MINIHUB_CLICKABLE(AttributionManager, VelkinConnect);

MINIHUB_PROCESS_STATICS(AttributionManager) {
  AttributionManager::Instance = {};
}

void AttributionManager::OnCreated() {
  // When a scene is edited nothing is published and Instance stays empty.
  if (engine().app().isEditor) return;
  PublishInstance(*this, Instance, dntDestroyOnLoad);
}

void AttributionManager::OnSceneStart() {
  if (useOnAndroid) VelkinConnect();
}

void AttributionManager::OnAppPause(bool paused) {
  if (!paused && useOnAndroid) VelkinConnect();
}

void AttributionManager::VelkinConnect() {
  Log::Info("VelkinConnect!");
  AttributionSdk::Of(engine()).GetInstance(apiKey.value)->Connect();
}

}  // namespace minihub
