#include "platform/media/physics.h"

#include <memory>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

namespace minihub {
namespace {

void Notify(SceneObject& target, SceneObject& other) {
  if (target.IsDestroyed() || !target.activeInHierarchy()) return;
  // A handler may add, remove or destroy components: walk a copy, skip the gone ones.
  std::vector<std::shared_ptr<Component>> components = target.components();
  for (const auto& component : components) {
    if (!component->isActiveAndEnabled() || !component->IsLive() || other.IsDestroyed()) continue;
    Component* c = component.get();
    Engine::Current().SafeCall(*c, "OnTriggerEnter", [c, &other] { c->OnTriggerEnter(other); });
  }
}

}  // namespace

void Physics::TriggerEnter(SceneObject& a, SceneObject& b) {
  Notify(a, b);
  Notify(b, a);
}

}  // namespace minihub
