// WebViewBackend: what draws a WebView and loads its pages (headless, or a browser engine in the
// desktop window). WebViewPlatform is the service a host provides to make them.
//
//   engine.services().Provide<WebViewPlatform>(std::make_shared<GtkWebViewPlatform>(overlay));
//
// A backend makes its reports through the Reports it was given, from any thread; the WebView
// hands them to the frame thread. It never calls back into the WebView directly.
//
// The page bridge: a game page sends the app small JSON objects ({"type": "result", ...}) and
// the app sends it others ({"type": "pause"}); a backend carries the text both ways as it is
// and checks nothing (the WebView does).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/math.h"

namespace minihub {

class WebView;

// The edge a view slides in from or out to.
enum class WebViewEdge { None, Top, Left, Bottom, Right };

template <>
struct EnumNames<WebViewEdge> {
  static constexpr std::pair<WebViewEdge, const char*> values[] = {{WebViewEdge::None, "None"},
                                                                   {WebViewEdge::Top, "Top"},
                                                                   {WebViewEdge::Left, "Left"},
                                                                   {WebViewEdge::Bottom, "Bottom"},
                                                                   {WebViewEdge::Right, "Right"}};
};

// Room the view leaves free on each side, as fractions of the screen (0 to 1), so that a bar
// of the scene stays in sight beside it.
struct WebViewMargins {
  float left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const WebViewMargins&, const WebViewMargins&) = default;

  static void DescribeFields(FieldTable<WebViewMargins>& t) {
    t.Field("left", &WebViewMargins::left)
        .Field("top", &WebViewMargins::top)
        .Field("right", &WebViewMargins::right)
        .Field("bottom", &WebViewMargins::bottom);
  }
};

// How the view looks in one frame.
struct WebViewLook {
  bool visible = false;
  float opacity = 1;  // alpha times the fade of a running transition
  Vector2 offset;     // slide of a running transition, in view sizes (x right, y up)
  Color background{1, 1, 1, 1};
  WebViewMargins margins;
  friend bool operator==(const WebViewLook&, const WebViewLook&) = default;
};

class WebViewBackend {
 public:
  struct Reports {
    std::function<void(std::string url)> pageStarted;
    std::function<void(int status, std::string url)> pageFinished;
    // A message the shown page sent, as the text it sent.
    std::function<void(std::string text)> pageMessage;
  };

  virtual ~WebViewBackend() = default;
  // Loads an address that the WebView has checked.
  virtual void Load(const std::string& url) = 0;
  virtual void Reload() = 0;
  // Goes back one page; false when there is none.
  virtual bool GoBack() = 0;
  virtual void SetLook(const WebViewLook& look) = 0;
  // Hands the page a message (a JSON object as text); lost when no page is there to take it.
  virtual void PostToPage(const std::string& json) = 0;
};

class WebViewPlatform {
 public:
  virtual ~WebViewPlatform() = default;
  virtual std::unique_ptr<WebViewBackend> Create(const std::filesystem::path& contentDir,
                                                 WebViewBackend::Reports reports) = 0;
};

}  // namespace minihub
