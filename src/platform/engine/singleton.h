// PublishInstance: the rule of the service components that publish themselves in a static
// `Instance` (the ads facade, analytics, ...).
//
//   void AdsManager::OnCreated() {
//     if (!PublishInstance(*this, Instance, dntDestroyOnLoad)) return;  // a duplicate, gone
//     ...
//   }
//
// With `surviveSceneLoads` the object is marked to survive scene loads and the first instance
// stays: a later duplicate destroys its own object (false). Without it the newest instance
// replaces `instance`.
#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"

namespace minihub {

template <class T>
bool PublishInstance(T& self, Ref<T>& instance, bool surviveSceneLoads) {
  if (surviveSceneLoads) {
    self.object().MarkSurviveSceneLoads();
    if (instance) {
      Destroy(self.object());
      return false;
    }
  }
  instance = self;
  return true;
}

}  // namespace minihub
