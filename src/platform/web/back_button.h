// BackButton: the phone's back button, an engine service.
//
//   BackButton::Of(engine).Press();                 // delivered at step 0 of the next frame
//   BackButton::Of(engine).OnPressed.Subscribe(...);   // the app's handlers
//
// A press goes first to a full-screen ad that is shown over the app, which it closes (early: no
// reward), as a phone's back button does; the app and its web views never hear of that press.
// Otherwise it goes to the web views: the newest one that is shown, handles the button and
// has a page to go back to goes back and uses the press. Otherwise the app's OnPressed
// handlers run (a game scene's way back to the menu); with none the press does nothing.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/ref.h"

namespace minihub {

class Engine;
class WebView;

// A full-screen view over the app (a shown ad) that a press closes before anyone else hears of
// it; provided as an engine service by whatever shows such views.
class ScreenOverApp {
 public:
  virtual ~ScreenOverApp() = default;
  // Closes the view that is up; false when none is.
  virtual bool CloseByBackButton() = 0;
  // A view of it covers the app now (the player is away from the app's screen).
  virtual bool IsOverApp() const = 0;
};

class BackButton {
 public:
  // Who used a press.
  enum class Receiver { Nobody, Ad, WebView, App };

  static BackButton& Of(Engine& engine);

  // Queues a press; `delivered` (optional) is told who used it.
  void Press(std::function<void(Receiver)> delivered = {});
  // What step 0 does with a queued press.
  Receiver Deliver();

  // Web views add themselves when created.
  void AddWebView(WebView& view);

  Event<> OnPressed;

 private:
  Engine* engine_ = nullptr;
  std::vector<Ref<WebView>> views_;
};

}  // namespace minihub
