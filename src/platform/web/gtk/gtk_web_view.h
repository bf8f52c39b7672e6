// GtkWebViewPlatform: the web view of the desktop window, on WebKitGTK 6.0 (GTK 4).
//
//   gtk_init();
//   auto platform = std::make_shared<GtkWebViewPlatform>(overlay);   // overlay may be null
//   engine.services().Provide<WebViewPlatform>(platform);
//
// Each WebView of the engine gets a WebKitWebView, added to the overlay above the app. Its
// load-changed STARTED / FINISHED become the page reports (a file page that loaded is 200),
// load-failed a finished page with an error status (404 when the file is missing), and the view
// then shows our own small page for it (FailedPageHtml) in place of the engine's. The look is
// the widget's visibility, opacity and background colour; a slide moves it by its margins. Pages
// are zoomed so that the overlay's width is 360 CSS pixels, the phone's, at any window size.
//
// A page may read the other files of the assets folder (allow-file-access-from-file-urls) and
// nothing else of the machine: a content filter blocks every other file address, navigation
// outside the folder and new windows are refused. With a data folder the pages' storage
// (local storage, the best scores) lives in it and survives restarts; without one the session
// keeps nothing on disk.
//
// The page bridge: a page posts its messages as text to the script message channel "minihub"
// (window.webkit.messageHandlers.minihub.postMessage); the app's reach the page as a call of
// window.minihub.hostMessage(object), when the page defines it.
// Everything runs on the GTK main thread, which must be the frame thread.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/web/web_view_backend.h"

typedef struct _GtkOverlay GtkOverlay;
typedef struct _GtkWidget GtkWidget;
typedef struct _WebKitNetworkSession WebKitNetworkSession;
typedef struct _WebKitUserContentFilter WebKitUserContentFilter;

namespace minihub {

class GtkWebViewPlatform : public WebViewPlatform {
 public:
  // `dataDir`: where pages keep their storage; empty for none.
  explicit GtkWebViewPlatform(GtkOverlay* overlay = nullptr,
                              const std::filesystem::path& dataDir = {});
  ~GtkWebViewPlatform() override;
  GtkWebViewPlatform(const GtkWebViewPlatform&) = delete;
  GtkWebViewPlatform& operator=(const GtkWebViewPlatform&) = delete;

  std::unique_ptr<WebViewBackend> Create(const std::filesystem::path& contentDir,
                                         WebViewBackend::Reports reports) override;

 private:
  // The compiled filter that lets file addresses reach only `contentDir` (made once per folder).
  WebKitUserContentFilter* FilterFor(const std::filesystem::path& contentDir);

  GtkOverlay* overlay_;
  std::filesystem::path dataDir_;
  WebKitNetworkSession* session_ = nullptr;  // made with the first view
  WebKitUserContentFilter* filter_ = nullptr;
  std::filesystem::path filterFolder_;
  std::filesystem::path filterStore_;
};

// The WebKitWebView a backend made (for the window host and tests); null for other backends.
GtkWidget* GtkWidgetOf(WebViewBackend* backend);

// The page shown for a failed load: its status, a reason and the page's path in the content
// folder (`address`, empty when it has none), in the app's colours.
std::string FailedPageHtml(int status, std::string_view address);

// The content filter's rules for a folder: block "file:" addresses except those inside it.
std::string FileAccessRules(const std::filesystem::path& contentDir);

}  // namespace minihub
