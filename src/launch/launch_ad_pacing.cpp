/*
 * Counts launches in the prefs in one scene and clears useAD on the launches of another while that
 * count is below freeLaunches; countLaunch decides which of the two hooks does its work.
 */
#include "launch/launch_ad_pacing.h"

#include "launch/open_scene.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/prefs/key_value_store.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(LaunchAdPacing);

void LaunchAdPacing::OnCreated() {
  if (!countLaunch) return;
  KeyValueStore& prefs = engine().prefs();
  int32_t launches = prefs.GetInt(kLaunchCountKey, 0);
  if (launches < 0) launches = 0;  // not a count of ours: start again
  // With freeLaunches 2 the stored count goes 0, 1, 2 and then stays at 2.
  if (launches < freeLaunches) prefs.SetInt(kLaunchCountKey, launches + 1);
}

void LaunchAdPacing::OnSceneStart() {
  if (countLaunch) return;
  const int32_t launches = engine().prefs().GetInt(kLaunchCountKey, 0);
  if (launches >= freeLaunches) return;
  for (SceneObject* root : object().scene()->roots())
    for (OpenScene* launch : root->GetComponentsInChildren<OpenScene>(true)) launch->useAD = false;
}

}  // namespace minihub
