#include "platform/web/back_button.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/web/web_view.h"

namespace minihub {

BackButton& BackButton::Of(Engine& engine) {
  BackButton& button = engine.services().GetOrCreate<BackButton>();
  button.engine_ = &engine;
  return button;
}

void BackButton::Press(std::function<void(Receiver)> delivered) {
  engine_->Post([this, delivered = std::move(delivered)] {
    Receiver receiver = Deliver();
    if (delivered) delivered(receiver);
  });
}

BackButton::Receiver BackButton::Deliver() {
  // The ad is a screen of its own above the app (the window's or the page's viewer shows it).
  if (auto* screen = engine_->services().Get<ScreenOverApp>();
      screen && screen->CloseByBackButton())
    return Receiver::Ad;
  std::erase_if(views_, [](const Ref<WebView>& view) { return !view; });
  // Copied: going back may make or destroy views.
  std::vector<Ref<WebView>> views = views_;
  for (auto it = views.rbegin(); it != views.rend(); ++it)
    if (*it && (*it)->PressBackButton()) return Receiver::WebView;
  if (!OnPressed.HasSubscribers()) return Receiver::Nobody;
  OnPressed.Raise();
  return Receiver::App;
}

void BackButton::AddWebView(WebView& view) {
  std::erase_if(views_, [](const Ref<WebView>& v) { return !v; });
  views_.push_back(view);
}

}  // namespace minihub
