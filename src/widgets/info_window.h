// InfoWindow: the message window that lock items fill in ("reach level 5 to unlock").
//
//   if (InfoWindow::Instance) InfoWindow::Instance->ShowMessage("Reach level 5", "Locked");
//
// The most recently created window is Instance; it starts closed. An empty title or message
// leaves that label's previous text.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/label.h"

namespace minihub {

class InfoWindow : public Component {
 public:
  static inline Ref<InfoWindow> Instance;

  Ref<SceneObject> infoWindow;
  Ref<Label> titleLabel;
  Ref<Label> messageLabel;

  void ShowMessage(const std::string& message, const std::string& title);
  void OpenInfoWindow();
  void CloseInfoWindow();

  void OnCreated() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<InfoWindow>& t) {
    t.Field("infoWindow", &InfoWindow::infoWindow)
        .Field("titleLabel", &InfoWindow::titleLabel)
        .Field("messageLabel", &InfoWindow::messageLabel);
  }
};

}  // namespace minihub
