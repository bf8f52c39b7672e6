// PupupWindow: a popup container that starts hidden and is opened and closed by buttons (and by
// the purchase button's restore flow).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class PupupWindow : public Component {
 public:
  // The popup's root; the component's own object when not set.
  Ref<SceneObject> windowContainer;

  void OpenWindow();
  void CloseWindow();

  void OnCreated() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<PupupWindow>& t) {
    t.Field("windowContainer", &PupupWindow::windowContainer);
  }
};

}  // namespace minihub
