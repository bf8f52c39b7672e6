// SimpleInformer: a one-line notice with an OK button ("Watch 3 more videos").
//
//   if (SimpleInformer::Instance) SimpleInformer::Instance->ShowInfo("Not enough coins");
//
// The window's SimpleInformerWindow takes currentText when the window becomes visible, so a
// second ShowInfo while it is already shown changes currentText but not the visible text.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

class SimpleInformer : public Component {
 public:
  static inline Ref<SimpleInformer> Instance;

  Ref<SceneObject> informerWindow;
  std::string currentText;

  void ShowInfo(const std::string& text);
  void BtnOk();

  void OnCreated() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<SimpleInformer>& t) {
    t.Field("informerWindow", &SimpleInformer::informerWindow)
        .Field("currentText", &SimpleInformer::currentText);
  }
};

}  // namespace minihub
