// WebView: the embedded web view of a scene, a component that game scenes hold by Ref.
//
//   webView->Load(webView->AssetUrl("local_www/index.html"));
//   webView->Show(false, WebViewEdge::None, 0.4f);
//   webView->OnPageFinished.Subscribe(
//       Delegate<void(WebView&, int, std::string)>::Of<&GameManager::ShowWebView>(manager));
//
// The view's state (shown or hidden, alpha, background colour, back-button handling and the
// transitions of Show / Hide) lives here; a WebViewBackend draws it. The backend comes from the
// WebViewPlatform service when the host provides one (the desktop window), otherwise it is the
// headless one. Page-started and page-finished reports reach OnPageStarted / OnPageFinished on
// the frame thread, at step 0 of a frame after the backend made them, whatever thread it used.
// A page that cannot load finishes with its error status (404 for a missing file); an address
// outside the built-in assets folder is refused with a warning.
//
// The page bridge: the page's messages reach OnPageMessage on the frame thread, each a JSON
// object of at most kMaxPageMessage bytes with a short text "type"; anything else is refused
// with a warning and goes no further. What a message means, and whether to believe it, is for
// its subscriber: the page is content the app does not trust. PostToPage sends the page one;
// SetPagePaused tells it to hold its game ({"type":"pause"}) or go on ({"type":"resume"}), and
// answers the "hello" a page sends when it starts with the state it should start in.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/math.h"
#include "platform/web/web_view_backend.h"

namespace minihub {

class WebView : public Component {
 public:
  WebView();
  ~WebView() override;

  // The address of a path inside the built-in assets folder; empty (and a warning) for a path
  // that would leave it.
  std::string AssetUrl(std::string_view path) const;
  void Load(const std::string& url);
  void Reload();
  // The address of the page last started (or asked for); empty before the first load.
  const std::string& url() const { return url_; }
  // The status of the last finished page (200, or 404 for a missing file); 0 while none has
  // finished since the last load began.
  int status() const { return status_; }

  // Shows or hides the view: with a fade, a slide from (or to) an edge, over `duration` seconds
  // of real time, or at once when neither is asked for. `completed` runs on a later frame when
  // the transition ends. False (and no callback) when the view already is in that state.
  bool Show(bool fade, WebViewEdge edge, float duration, std::function<void()> completed = {});
  bool Hide(bool fade, WebViewEdge edge, float duration, std::function<void()> completed = {});
  // Shown, or being shown; false while being hidden.
  bool isShowing() const { return shown_; }
  bool inTransition() const { return transition_.active; }

  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);  // limited to 0..1
  Color backgroundColor() const { return background_; }
  void SetBackgroundColor(Color color);
  const WebViewMargins& margins() const { return margins_; }
  void SetMargins(WebViewMargins margins);  // each limited to 0..1
  bool backButtonEnabled() const { return backButtonEnabled_; }
  void SetBackButtonEnabled(bool enabled);
  // The platform's back button: goes back a page when handling is on and the view is shown.
  // Returns whether the view used the press.
  bool PressBackButton();

  // What the backend draws now.
  WebViewLook look() const;
  WebViewBackend* backend() const { return backend_.get(); }

  Event<WebView&, std::string> OnPageStarted;
  Event<WebView&, int, std::string> OnPageFinished;

  static constexpr size_t kMaxPageMessage = 1024;
  static constexpr size_t kMaxMessageType = 32;
  struct PageMessage {
    std::string type;
    std::string json;  // the whole object, as the page sent it
  };
  Event<WebView&, PageMessage> OnPageMessage;
  // Sends the shown page a message (a JSON object as text); nothing when no page is loaded.
  void PostToPage(const std::string& json);
  void SetPagePaused(bool paused);
  bool pagePaused() const { return pagePaused_; }

  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

  static void DescribeFields(FieldTable<WebView>& t) {
    t.Field("visible", &WebView::shown_)
        .Field("alpha", &WebView::alpha_)
        .Field("backgroundColor", &WebView::background_)
        .Field("backButtonEnabled", &WebView::backButtonEnabled_)
        .Field("margins", &WebView::margins_);
  }

 private:
  struct Transition {
    bool active = false;
    bool showing = false;
    bool fade = false;
    WebViewEdge edge = WebViewEdge::None;
    float duration = 0;
    float elapsed = 0;
    std::function<void()> completed;
  };
  bool StartTransition(bool show, bool fade, WebViewEdge edge, float duration,
                       std::function<void()> completed);
  void EndTransition();
  void PushLook();
  WebViewBackend::Reports MakeReports();
  void ReceiveFromPage(const std::string& text);

  std::unique_ptr<WebViewBackend> backend_;
  std::string url_;
  int status_ = 0;
  bool shown_ = false;
  float alpha_ = 1;
  Color background_{1, 1, 1, 1};
  WebViewMargins margins_;
  bool backButtonEnabled_ = true;
  bool pagePaused_ = false;
  Transition transition_;
};

}  // namespace minihub
