// PlatformObjectsActiavtor: when created, shows the objects of the running platform and hides
// those of the other one (Android build: onlyAndroid shown, onlyIOS hidden; the iOS build the
// reverse).
#pragma once

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class PlatformObjectsActiavtor : public Component {
 public:
  std::vector<Ref<SceneObject>> onlyAndroid;
  std::vector<Ref<SceneObject>> onlyIOS;

  void OnCreated() override;

  static void DescribeFields(FieldTable<PlatformObjectsActiavtor>& t) {
    t.Field("onlyAndroid", &PlatformObjectsActiavtor::onlyAndroid)
        .Field("onlyIOS", &PlatformObjectsActiavtor::onlyIOS);
  }
};

}  // namespace minihub
