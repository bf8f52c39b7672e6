/*
 * Tells a web page whether the app's sound is on, taken as a master volume above 0. A "hello" from
 * the page is answered at once; from then on OnFrame compares the volume with the last state sent
 * and posts only changes, so going from 1 to 0.5 sends nothing. webView must be set before the
 * component is enabled.
 */
#include "audio/web_game_sound.h"

#include "platform/engine/component_registry.h"
#include "platform/media/audio_mixer.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(WebGameSound);

namespace {
using PageHandler = Delegate<void(WebView&, WebView::PageMessage)>;
}  // namespace

bool WebGameSound::SoundIsOn() {
  if (mixer_ == nullptr) mixer_ = &AudioMixer::Current();  // one per engine: looked up once
  return mixer_->masterVolume() > 0;
}

const char* WebGameSound::Message(bool on) {
  return on ? R"({"type":"sound","on":true})" : R"({"type":"sound","on":false})";
}

void WebGameSound::OnEnabled() {
  if (!webView) return;
  // Kept apart from webView, so that OnDisabled unsubscribes from this same view even if webView
  // has changed since.
  subscribed_ = webView;
  subscribed_->OnPageMessage.Subscribe(PageHandler::Of<&WebGameSound::OnPageMessage>(*this));
}

void WebGameSound::OnDisabled() {
  if (subscribed_)
    subscribed_->OnPageMessage.Unsubscribe(PageHandler::Of<&WebGameSound::OnPageMessage>(*this));
  subscribed_ = {};
}

void WebGameSound::OnPageMessage(WebView&, WebView::PageMessage message) {
  if (message.type == "hello") Tell(SoundIsOn());
}

void WebGameSound::OnFrame() {
  bool on = SoundIsOn();
  if (told_ && on != toldOn_) Tell(on);
}

void WebGameSound::Tell(bool on) {
  if (!subscribed_) return;
  subscribed_->PostToPage(Message(on));
  told_ = true;
  toldOn_ = on;
}

}  // namespace minihub
