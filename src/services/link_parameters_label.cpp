/*
 * Relays two static DynamicLinkGenerator events to the log and to labels while the component is
 * enabled. OnParameters touches nothing in the scene and posts Show to the engine, whereas
 * OnShortUrl does its work directly in the event.
 */
#include "services/link_parameters_label.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/label.h"
#include "services/dynamic_link_generator.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(LinkParametersLabel);

void LinkParametersLabel::OnEnabled() {
  // Both fields are set before subscribing, because OnParameters reads them and may run on another
  // thread as soon as it is subscribed.
  engine_ = &engine();
  frameThread_ = ThreadKey::Current();
  DynamicLinkGenerator::OnGetParameters.Subscribe(
      Delegate<void(std::vector<std::string>)>::Of<&LinkParametersLabel::OnParameters>(*this));
  DynamicLinkGenerator::OnShortUrlGenerated.Subscribe(
      Delegate<void()>::Of<&LinkParametersLabel::OnShortUrl>(*this));
}

void LinkParametersLabel::OnDisabled() {
  // Must name the same method and object pairs as OnEnabled; the static events outlive this
  // component.
  DynamicLinkGenerator::OnGetParameters.Unsubscribe(
      Delegate<void(std::vector<std::string>)>::Of<&LinkParametersLabel::OnParameters>(*this));
  DynamicLinkGenerator::OnShortUrlGenerated.Unsubscribe(
      Delegate<void()>::Of<&LinkParametersLabel::OnShortUrl>(*this));
}

void LinkParametersLabel::OnParameters(std::vector<std::string> parameters) {
  // The link thread: no scene object is touched here.
  bool onFrameThread = ThreadKey::Current() == frameThread_;
  // The component may be gone when the posted work runs, so the lambda holds a Ref and tests it
  // instead of capturing this.
  Ref<LinkParametersLabel> self = *this;
  engine_->Post([self, parameters = std::move(parameters), onFrameThread] {
    if (self) self->Show(parameters, onFrameThread);
  });
}

void LinkParametersLabel::Show(const std::vector<std::string>& parameters, bool onFrameThread) {
  std::string text;
  for (const std::string& p : parameters) text += (text.empty() ? "" : ", ") + p;
  Log::Info("Link parameters: " + text +
            (onFrameThread ? " (raised on the frame thread)" : " (raised off the frame thread)"));
  if (Label* label = object().GetComponent<Label>()) label->text = text;
}

void LinkParametersLabel::OnShortUrl() {
  if (!DynamicLinkGenerator::Instance) return;
  const std::string& url = DynamicLinkGenerator::Instance->currentUrl;
  Log::Info("Short link: " + url);
  if (shortUrlLabel) shortUrlLabel->text = url;
}

}  // namespace minihub
