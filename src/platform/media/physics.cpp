#include "platform/media/physics.h"

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace minihub {
namespace {

bool Present(const SceneObject& object) {
  return !object.IsDestroyed() && object.activeInHierarchy();
}

void Notify(SceneObject& target, SceneObject& other) {
  if (!Present(target) || !Present(other)) return;
  // A handler may add, remove or destroy components: walk a copy, skip the gone ones.
  std::vector<std::shared_ptr<Component>> components = target.components();
  for (const auto& component : components) {
    if (!component->isActiveAndEnabled() || !component->IsLive()) continue;
    Component* c = component.get();
    Engine::Current().SafeCall(*c, "OnTriggerEnter", [c, &other] { c->OnTriggerEnter(other); });
  }
}

}  // namespace

void Physics::TriggerEnter(SceneObject& a, SceneObject& b) {
  // An inactive object has no collider to touch with: neither side hears of it.
  if (!Present(a) || !Present(b)) return;
  Notify(a, b);
  Notify(b, a);
}

}  // namespace minihub
