// WebGameSound: the web game follows the app's sound switch.
//
//   Game scene: WebGameSound {webView: "Game"}
//   The page:   {"type":"sound","on":false} (kit.js mutes its effects)
//
// The switch sets the master volume, which a page cannot hear, so the page is told in words:
// when it says hello (it starts with sound on unless told otherwise) and whenever the master
// volume goes to 0 or back from it.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/web/web_view.h"

namespace minihub {

class AudioMixer;

class WebGameSound : public Component {
 public:
  Ref<WebView> webView;

  // The message for a sound state, {"type":"sound","on":true} or ..."on":false}.
  static const char* Message(bool on);

  void OnEnabled() override;
  void OnDisabled() override;
  void OnFrame() override;

  static void DescribeFields(FieldTable<WebGameSound>& t) {
    t.Field("webView", &WebGameSound::webView);
  }

 private:
  void OnPageMessage(WebView& view, WebView::PageMessage message);
  void Tell(bool on);
  bool SoundIsOn();

  Ref<WebView> subscribed_;
  bool told_ = false;  // the page has been told since it said hello
  bool toldOn_ = true;
  AudioMixer* mixer_ = nullptr;
};

}  // namespace minihub
