/*
 * Holds the state of a web view and turns it into one complete look, which is sent to the backend
 * again whenever a setter or a running transition changes it. Calls go down to the backend
 * directly, while its reports come back as posted tasks that update url_ and status_ and raise the
 * events. Before OnCreated makes the backend, setters and Load only store their values; OnCreated
 * then sends the look and loads the stored address. Show and Hide share one transition, which
 * OnFrame advances until its time is used up.
 */
#include "platform/web/web_view.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/assets/asset_url.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/ref.h"
#include "platform/web/back_button.h"
#include "platform/web/headless_web_view.h"

namespace minihub {

namespace {

float Clamp01(float v) {
  // The negated test also catches NaN, which fails every comparison: NaN and -0.5 both give 0.
  if (!(v > 0)) return 0;
  return v < 1 ? v : 1;
}

Vector2 EdgeDirection(WebViewEdge edge) {
  switch (edge) {
    case WebViewEdge::Top:
      return {0, 1};
    case WebViewEdge::Left:
      return {-1, 0};
    case WebViewEdge::Bottom:
      return {0, -1};
    case WebViewEdge::Right:
      return {1, 0};
    case WebViewEdge::None:
      break;
  }
  return {0, 0};
}

}  // namespace

WebView::WebView() = default;
WebView::~WebView() = default;

std::string WebView::AssetUrl(std::string_view path) const {
  std::string url = minihub::AssetUrl(engine().contentDir(), path);
  if (url.empty())
    Log::Warning("WebView: refused a path outside the assets folder: " + std::string(path));
  return url;
}

void WebView::OnCreated() {
  // DescribeFields exposes alpha_ and the margins by member pointer, past the setters, so their
  // limits are applied here before the backend gets its first look.
  alpha_ = Clamp01(alpha_);
  SetMargins(margins_);
  WebViewPlatform* platform = engine().services().Get<WebViewPlatform>();
  backend_ = platform
                 ? platform->Create(engine().contentDir(), MakeReports())
                 : std::make_unique<HeadlessWebViewBackend>(engine().contentDir(), MakeReports());
  PushLook();
  BackButton::Of(engine()).AddWebView(*this);
  // A page asked for while the scene was being built loads now.
  if (!url_.empty()) backend_->Load(url_);
}

void WebView::OnDestroyed() {
  if (transition_.completed) transition_.completed = nullptr;
  backend_.reset();
}

WebViewBackend::Reports WebView::MakeReports() {
  // Reports may come from any thread and after this view is gone: they go through Post and
  // find the view again by Ref on the frame thread.
  Engine* engine = &this->engine();
  Ref<WebView> self(*this);
  WebViewBackend::Reports reports;
  // The engine is captured as a raw pointer, so it has to outlive any report the backend can still
  // make.
  reports.pageStarted = [engine, self](std::string url) {
    engine->Post([self, url = std::move(url)] {
      if (!self) return;
      // This follows page changes that did not come through Load, such as a step back inside the
      // backend.
      self->url_ = url;
      self->status_ = 0;
      self->OnPageStarted.Raise(*self.get(), url);
    });
  };
  reports.pageFinished = [engine, self](int status, std::string url) {
    engine->Post([self, status, url = std::move(url)] {
      if (!self) return;
      self->status_ = status;
      self->OnPageFinished.Raise(*self.get(), status, url);
    });
  };
  reports.pageMessage = [engine, self](std::string text) {
    engine->Post([self, text = std::move(text)] {
      if (self) self->ReceiveFromPage(text);
    });
  };
  return reports;
}

void WebView::ReceiveFromPage(const std::string& text) {
  auto refuse = [](const std::string& why) {
    Log::Warning("WebView: refused a message from the page (" + why + ")");
  };
  // The size is checked first, so an overlong text is never parsed.
  if (text.size() > kMaxPageMessage)
    return refuse("longer than " + std::to_string(kMaxPageMessage) + " bytes");
  // With exceptions turned off, malformed text gives a discarded value, which the object test
  // below refuses together with arrays and plain numbers.
  nlohmann::json message = nlohmann::json::parse(text, nullptr, false);
  if (!message.is_object()) return refuse("not a JSON object");
  auto type = message.find("type");
  if (type == message.end() || !type->is_string() || type->get_ref<const std::string&>().empty() ||
      type->get_ref<const std::string&>().size() > kMaxMessageType)
    return refuse("no type");
  PageMessage received{type->get<std::string>(), text};
  // The reply is posted before subscribers run, and they still receive the hello like any other
  // message.
  if (received.type == "hello")
    PostToPage(pagePaused_ ? R"({"type":"pause"})" : R"({"type":"resume"})");
  OnPageMessage.Raise(*this, received);
}

void WebView::PostToPage(const std::string& json) {
  if (backend_ && !url_.empty()) backend_->PostToPage(json);
}

void WebView::SetPagePaused(bool paused) {
  // The flag is kept even when no page is there to be told; a page that starts later learns it
  // from the reply to its hello.
  if (paused == pagePaused_) return;
  pagePaused_ = paused;
  PostToPage(paused ? R"({"type":"pause"})" : R"({"type":"resume"})");
}

void WebView::Load(const std::string& url) {
  if (!AssetPathOfUrl(engine().contentDir(), url)) {
    Log::Warning("WebView: refused an address outside the assets folder: " + url);
    return;
  }
  // Without a backend the address just waits in url_, so the last of several early calls is the
  // one OnCreated loads.
  url_ = url;
  status_ = 0;
  if (backend_) backend_->Load(url);
}

void WebView::Reload() {
  if (backend_ && !url_.empty()) backend_->Reload();
}

bool WebView::Show(bool fade, WebViewEdge edge, float duration, std::function<void()> completed) {
  return StartTransition(true, fade, edge, duration, std::move(completed));
}

bool WebView::Hide(bool fade, WebViewEdge edge, float duration, std::function<void()> completed) {
  return StartTransition(false, fade, edge, duration, std::move(completed));
}

bool WebView::StartTransition(bool show, bool fade, WebViewEdge edge, float duration,
                              std::function<void()> completed) {
  // A second Show during a running Show is refused and its callback dropped; a Hide at that moment
  // passes, because shown_ already holds the target state.
  if (shown_ == show && !(transition_.active && transition_.showing != show)) return false;
  // A transition cut short by the opposite one still reports its end.
  if (transition_.active) EndTransition();
  shown_ = show;
  transition_ = Transition{};
  transition_.showing = show;
  transition_.fade = fade;
  transition_.edge = edge;
  // Negative, infinite and NaN durations become 0, which ends the transition within this call.
  transition_.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
  transition_.completed = std::move(completed);
  transition_.active = true;
  if ((!fade && edge == WebViewEdge::None) || transition_.duration == 0) {
    EndTransition();
  } else {
    PushLook();
  }
  return true;
}

void WebView::EndTransition() {
  // Cleared before PushLook, so that the look sent is the resting one, without fade or slide.
  transition_.active = false;
  if (transition_.completed) {
    // Posting keeps the callback from running inside Show or Hide, and the Ref drops it if the
    // view is gone by then.
    Ref<WebView> self(*this);
    engine().Post([self, completed = std::move(transition_.completed)] {
      if (self) completed();
    });
    transition_.completed = nullptr;
  }
  PushLook();
}

void WebView::OnFrame() {
  if (!transition_.active) return;
  transition_.elapsed += engine().time().unscaledDeltaTime;
  if (transition_.elapsed >= transition_.duration) {
    EndTransition();
  } else {
    PushLook();
  }
}

WebViewLook WebView::look() const {
  WebViewLook look;
  look.background = background_;
  look.opacity = alpha_;
  // During a hide shown_ is already false, so the active transition is what keeps the view drawn
  // until it ends.
  look.visible = shown_ || transition_.active;
  look.margins = margins_;
  if (transition_.active) {
    float progress = transition_.duration > 0 ? transition_.elapsed / transition_.duration : 1;
    // Hiding to the left over 0.4 s, after 0.1 s: progress is 0.25 and present 0.75, so the offset
    // is {-0.25, 0} and, with a fade, an alpha of 0.8 gives opacity 0.6.
    float present = transition_.showing ? progress : 1 - progress;  // 1 = fully in place
    if (transition_.fade) look.opacity *= Clamp01(present);
    Vector2 direction = EdgeDirection(transition_.edge);
    look.offset = {direction.x * (1 - present), direction.y * (1 - present)};
  }
  return look;
}

void WebView::PushLook() {
  if (backend_) backend_->SetLook(look());
}

void WebView::SetAlpha(float alpha) {
  alpha_ = Clamp01(alpha);
  PushLook();
}

void WebView::SetBackgroundColor(Color color) {
  background_ = color;
  PushLook();
}

void WebView::SetMargins(WebViewMargins margins) {
  // Left and top win when a pair overlaps: left 0.7 with right 0.6 keeps 0.7 and cuts right to
  // 0.3.
  margins_ = {Clamp01(margins.left), Clamp01(margins.top), Clamp01(margins.right),
              Clamp01(margins.bottom)};
  // Opposite sides together leave at least nothing, never less.
  if (margins_.left + margins_.right > 1) margins_.right = 1 - margins_.left;
  if (margins_.top + margins_.bottom > 1) margins_.bottom = 1 - margins_.top;
  PushLook();
}

void WebView::SetBackButtonEnabled(bool enabled) {
  backButtonEnabled_ = enabled;
}

bool WebView::PressBackButton() {
  // A view that is sliding or fading out already counts as hidden here and leaves the press
  // unused.
  if (!backButtonEnabled_ || !shown_ || !backend_) return false;
  return backend_->GoBack();
}

MINIHUB_REGISTER_COMPONENT(WebView);

}  // namespace minihub
