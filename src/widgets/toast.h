// Toast: a short text that fades out over fadeTime seconds of game time and then destroys its
// object.
//
//   SceneObject& o = CreateObject("Toast", canvas);
//   o.AddComponent<Label>();
//   o.AddComponent<Toast>().SetText("Saved");   // right after creating it
//
// Until SetText finds the Label on the toast's own object, the frame step does nothing. The fade
// follows scaled time, so a toast stands still at time scale 0.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/label.h"

namespace minihub {

class Toast : public Component {
 public:
  float fadeTime = 1;
  float startTime = 0;  // game time when the toast started
  Ref<Label> label;

  void SetText(const std::string& text);
  void DestroyToast();

  void OnSceneStart() override;
  void OnFrame() override;

  static void DescribeFields(FieldTable<Toast>& t) {
    t.Field("fadeTime", &Toast::fadeTime).Field("startTime", &Toast::startTime);
  }
};

}  // namespace minihub
