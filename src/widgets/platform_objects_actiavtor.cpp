/*
 * Sets the active flags of two object lists once, at creation, from a single test for iOS.
 */
#include "widgets/platform_objects_actiavtor.h"

#include "platform/engine/component_registry.h"
#include "widgets/build_platform.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(PlatformObjectsActiavtor);

namespace {
void SetAll(const std::vector<Ref<SceneObject>>& objects, bool active) {
  // Empty references in a list are skipped.
  for (const Ref<SceneObject>& o : objects)
    if (o) o->SetActive(active);
}
}  // namespace

void PlatformObjectsActiavtor::OnCreated() {
  // Every platform other than iOS counts as Android, WP8 included.
  bool ios = CurrentBuildPlatform() == BuildPlatform::IOS;
  SetAll(onlyAndroid, !ios);
  SetAll(onlyIOS, ios);
}

}  // namespace minihub
