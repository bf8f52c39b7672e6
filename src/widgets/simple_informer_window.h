// SimpleInformerWindow: the informer's window; shows SimpleInformer::Instance's text each time
// it is enabled, and its OK button closes the informer.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/label.h"

namespace minihub {

class SimpleInformerWindow : public Component {
 public:
  Ref<Label> textLabel;

  void BtnOk();

  void OnEnabled() override;

  static void DescribeFields(FieldTable<SimpleInformerWindow>& t) {
    t.Field("textLabel", &SimpleInformerWindow::textLabel);
  }
};

}  // namespace minihub
