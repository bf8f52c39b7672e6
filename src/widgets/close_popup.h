// ClosePopup: tapping its object hides `popup`.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class ClosePopup : public Component {
 public:
  Ref<SceneObject> popup;

  void OnClick() override;

  static void DescribeFields(FieldTable<ClosePopup>& t) { t.Field("popup", &ClosePopup::popup); }
};

}  // namespace minihub
