// CopyActive: keeps copyObject shown or hidden like its own object's own active flag, checked
// when its scene starts and whenever it is enabled or disabled.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class CopyActive : public Component {
 public:
  Ref<SceneObject> copyObject;

  void SetActiveObject();
  void SetInactiveObject();

  void OnSceneStart() override { Copy(); }
  void OnEnabled() override { Copy(); }
  void OnDisabled() override { Copy(); }

  static void DescribeFields(FieldTable<CopyActive>& t) {
    t.Field("copyObject", &CopyActive::copyObject);
  }

 private:
  void Copy();
};

}  // namespace minihub
