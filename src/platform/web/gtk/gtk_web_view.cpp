#include "platform/web/gtk/gtk_web_view.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <nlohmann/json.hpp>

#include <system_error>

#include "platform/assets/asset_url.h"
#include "platform/engine/log.h"
#include "platform/web/web_view_placement.h"

namespace minihub {

namespace {

constexpr int kStatusOk = 200;
constexpr int kStatusNotFound = 404;
constexpr int kStatusFailed = 500;
// The phone's screen is this many CSS pixels across (1080 pixels at a device pixel ratio of 3):
// pages are zoomed to it, so that they are laid out as on the phone whatever the window's size.
constexpr double kScreenCssWidth = 360;
// The page bridge's script message channel: window.webkit.messageHandlers.minihub.
constexpr const char* kMessageChannel = "minihub";

// The content-filter regular expressions know only a few escapes; every other byte is literal.
std::string RegexLiteral(std::string_view text) {
  // A dot in a folder name would otherwise match every character: my.app must become my\.app, or
  // the rule would also let through a folder called myXapp.
  std::string out;
  for (char c : text) {
    if (std::string_view(".*+?^$()[]{}|\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The page's address as the player may see it: its path in the content folder. A file-system
// path says where the app is installed, which is nobody's business on the screen.
std::string ContentAddress(const std::filesystem::path& contentDir, std::string_view url) {
  auto path = AssetPathOfUrl(contentDir, url);
  if (!path) return "";
  std::error_code error;
  std::filesystem::path folder = std::filesystem::weakly_canonical(contentDir, error);
  if (error) return "";
  std::filesystem::path relative = path->lexically_relative(folder);
  if (relative.empty() || *relative.begin() == "..") return "";
  return relative.generic_string();
}

class GtkWebViewBackend : public WebViewBackend {
 public:
  GtkWebViewBackend(std::filesystem::path contentDir, Reports reports, GtkOverlay* overlay,
                    WebKitNetworkSession* session, WebKitUserContentFilter* filter)
      : contentDir_(std::move(contentDir)), reports_(std::move(reports)) {
    WebKitSettings* settings = webkit_settings_new();
    // Without the filter, file pages would reach every file: then they get none of them.
    webkit_settings_set_allow_file_access_from_file_urls(settings, filter != nullptr);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    content_ = webkit_user_content_manager_new();
    if (filter) webkit_user_content_manager_add_filter(content_, filter);
    // The page bridge: the page posts text to window.webkit.messageHandlers.minihub.
    webkit_user_content_manager_register_script_message_handler(content_, kMessageChannel, nullptr);
    g_signal_connect(content_, "script-message-received::minihub", G_CALLBACK(OnScriptMessage),
                     this);
    view_ = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", session, "settings",
                                    settings, "user-content-manager", content_, nullptr));
    g_object_unref(settings);
    g_object_ref_sink(view_);
    gtk_widget_set_visible(view_, FALSE);
    gtk_widget_set_hexpand(view_, TRUE);
    gtk_widget_set_vexpand(view_, TRUE);
    g_signal_connect(view_, "load-changed", G_CALLBACK(OnLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(OnLoadFailed), this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(OnDecidePolicy), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(OnProcessEnded), this);
    tick_ = gtk_widget_add_tick_callback(view_, OnTick, this, nullptr);
    if (overlay) gtk_overlay_add_overlay(overlay, view_);
  }

  ~GtkWebViewBackend() override {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(content_, this);
    webkit_user_content_manager_unregister_script_message_handler(content_, kMessageChannel,
                                                                  nullptr);
    g_object_unref(content_);
    gtk_widget_remove_tick_callback(view_, tick_);
    webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(view_));
    // The window may have gone first, and taken the view out of its overlay.
    GtkWidget* parent = gtk_widget_get_parent(view_);
    if (parent && GTK_IS_OVERLAY(parent)) gtk_overlay_remove_overlay(GTK_OVERLAY(parent), view_);
    g_object_unref(view_);
  }

  GtkWidget* widget() const { return view_; }

  bool IsFolder(const std::string& url) const {
    std::error_code ignored;
    auto path = AssetPathOfUrl(contentDir_, url);
    return path && std::filesystem::is_directory(*path, ignored);
  }

  void Load(const std::string& url) override {
    failedPage_ = false;
    if (IsFolder(url)) {
      // A folder is not a page (the engine would list its files): it is missing, as it is
      // for the headless view.
      if (reports_.pageStarted) reports_.pageStarted(url);
      if (reports_.pageFinished) reports_.pageFinished(kStatusNotFound, url);
      ShowFailedPage(kStatusNotFound, url);
      return;
    }
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view_), url.c_str());
  }
  void Reload() override {
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view_));
    if (uri && IsFolder(uri)) return Load(uri);
    failedPage_ = false;
    webkit_web_view_reload(WEBKIT_WEB_VIEW(view_));
  }
  bool GoBack() override {
    if (!webkit_web_view_can_go_back(WEBKIT_WEB_VIEW(view_))) return false;
    failedPage_ = false;
    webkit_web_view_go_back(WEBKIT_WEB_VIEW(view_));
    return true;
  }

  void PostToPage(const std::string& json) override {
    // Written again by our own JSON writer, so that the script is one plain object literal
    // whatever the text held.
    nlohmann::json message = nlohmann::json::parse(json, nullptr, false);
    if (!message.is_object() || failedPage_) return;
    std::string script =
        "window.minihub && window.minihub.hostMessage && "
        "window.minihub.hostMessage(" +
        message.dump(-1, ' ', true) + ");";
    webkit_web_view_evaluate_javascript(WEBKIT_WEB_VIEW(view_), script.c_str(), -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  }

  // Visibility, opacity and background are set at once. The margins depend on the overlay's size
  // as well, so look_ is kept for PlaceView to use again on later ticks.
  void SetLook(const WebViewLook& look) override {
    look_ = look;
    gtk_widget_set_visible(view_, look.visible);
    gtk_widget_set_opacity(view_, look.opacity);
    GdkRGBA background{look.background.r, look.background.g, look.background.b, look.background.a};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(view_), &background);
    PlaceView();
  }

 private:
  // The margins are fractions of the room the overlay gives the view, which is known only once
  // the window is laid out (and changes when it is resized): they are placed again each frame
  // the room has changed.
  static gboolean OnTick(GtkWidget*, GdkFrameClock*, gpointer data) {
    static_cast<GtkWebViewBackend*>(data)->PlaceView();
    return G_SOURCE_CONTINUE;
  }

  void PlaceView() {
    GtkWidget* parent = gtk_widget_get_parent(view_);
    int width = parent ? gtk_widget_get_width(parent) : 0;
    int height = parent ? gtk_widget_get_height(parent) : 0;
    if (width == placedWidth_ && height == placedHeight_ && look_ == placedLook_) return;
    placedWidth_ = width;
    placedHeight_ = height;
    placedLook_ = look_;
    const WebViewPlacement at = PlaceWebView(look_, width, height);
    gtk_widget_set_margin_start(view_, static_cast<int>(at.left));
    gtk_widget_set_margin_end(view_, static_cast<int>(at.right));
    gtk_widget_set_margin_top(view_, static_cast<int>(at.top));
    gtk_widget_set_margin_bottom(view_, static_cast<int>(at.bottom));
    if (width > 0) webkit_web_view_set_zoom_level(WEBKIT_WEB_VIEW(view_), width / kScreenCssWidth);
  }

  static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    auto* self = static_cast<GtkWebViewBackend*>(data);
    // Our page for a failed load is not a page of the app's: the failure was its report.
    if (self->failedPage_) return;
    const char* uri = webkit_web_view_get_uri(view);
    std::string url = uri ? uri : "";
    if (event == WEBKIT_LOAD_STARTED) {
      self->failed_ = false;
      self->loading_ = true;
      if (self->reports_.pageStarted) self->reports_.pageStarted(url);
    } else if (event == WEBKIT_LOAD_FINISHED && !self->failed_) {
      self->loading_ = false;
      int status = kStatusOk;
      if (WebKitWebResource* resource = webkit_web_view_get_main_resource(view)) {
        if (WebKitURIResponse* response = webkit_web_resource_get_response(resource)) {
          guint code = webkit_uri_response_get_status_code(response);
          if (code != 0) status = static_cast<int>(code);  // file pages have no HTTP status
        }
      }
      if (self->reports_.pageFinished) self->reports_.pageFinished(status, url);
    }
  }

  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, const char* failingUri,
                               GError* error, gpointer data) {
    auto* self = static_cast<GtkWebViewBackend*>(data);
    if (self->failedPage_) return TRUE;  // our own page did not load: show what is there
    self->failed_ = true;
    self->loading_ = false;
    // A load that another one replaced is not a failed page: the new one reports for itself.
    // Nor is a navigation the view refused: the page it started from stays.
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
      return FALSE;
    std::string url = failingUri ? failingUri : "";
    std::error_code ignored;
    auto path = AssetPathOfUrl(self->contentDir_, url);
    int status = path && !std::filesystem::exists(*path, ignored) ? kStatusNotFound : kStatusFailed;
    if (self->reports_.pageFinished) self->reports_.pageFinished(status, url);
    self->ShowFailedPage(status, url);
    return TRUE;
  }

  // Instead of the engine's error page, which names the file on disk: ours, under the failed
  // address, so that a reload tries the page again.
  void ShowFailedPage(int status, const std::string& url) {
    failedPage_ = true;
    std::string html = FailedPageHtml(status, ContentAddress(contentDir_, url));
    webkit_web_view_load_alternate_html(WEBKIT_WEB_VIEW(view_), html.c_str(), url.c_str(), nullptr);
  }

  // The page's process ended (a crash, or no memory): the page is gone, and a started page
  // will not finish by itself.
  static void OnProcessEnded(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                             gpointer data) {
    auto* self = static_cast<GtkWebViewBackend*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    std::string url = uri ? uri : "";
    Log::Error(std::string("WebView: the page's process ended") +
               (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? " (memory limit)" : "") +
               ": " + url);
    // Only a page that was started and has not ended is reported, so a crash after the page
    // finished is logged but gives no second report.
    if (self->loading_ && self->reports_.pageFinished)
      self->reports_.pageFinished(kStatusFailed, url);
    self->loading_ = false;
  }

  static void OnScriptMessage(WebKitUserContentManager*, JSCValue* value, gpointer data) {
    auto* self = static_cast<GtkWebViewBackend*>(data);
    // Only text is a message; the WebView checks what it says.
    if (!self->reports_.pageMessage) return;
    if (!jsc_value_is_string(value)) {
      self->reports_.pageMessage("");
      return;
    }
    char* text = jsc_value_to_string(value);
    self->reports_.pageMessage(text ? text : "");
    g_free(text);
  }

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                 WebKitPolicyDecisionType type, gpointer data) {
    auto* self = static_cast<GtkWebViewBackend*>(data);
    // Response decisions are another class without a navigation action, so they must leave before
    // the cast below. Returning FALSE leaves the choice to WebKit's default handling.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    std::string url = uri ? uri : "";
    // An address that does not resolve to a path in the content folder is refused, http ones
    // included; about:blank is the one exception.
    bool inside = AssetPathOfUrl(self->contentDir_, url).has_value() || url == "about:blank";
    // A request for a new window is refused even when its address is inside the folder. TRUE tells
    // WebKit that the decision has been made here.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || !inside) {
      Log::Warning("WebView: refused a navigation to " + url);
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }

  std::filesystem::path contentDir_;
  Reports reports_;
  GtkWidget* view_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  bool failed_ = false;
  bool loading_ = false;
  bool failedPage_ = false;  // our page for a failed load is shown (or on its way)
  guint tick_ = 0;
  WebViewLook look_;
  WebViewLook placedLook_;
  int placedWidth_ = -1, placedHeight_ = -1;
};

}  // namespace

std::string FailedPageHtml(int status, std::string_view address) {
  const bool missing = status == kStatusNotFound;
  const char* title = missing ? "Page not found" : "Page did not load";
  const char* reason =
      missing ? "This page is not in the app." : "Something went wrong while opening this page.";
  std::string html = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>)" + std::string(title) +
                     R"(</title>
<style>
html, body { margin: 0; height: 100%; }
body { display: flex; align-items: center; justify-content: center;
  background: linear-gradient(#5a2fc4, #3f5ee8 55%, #2bb5f0);
  font-family: sans-serif; text-align: center; }
.card { width: 78%; max-width: 480px; padding: 7% 6%; border-radius: 36px;
  background: linear-gradient(#fffaf0, #ffe9c7); border: 6px solid #6a3fd6;
  box-shadow: 0 0 0 4px #2a1760, 0 10px 0 4px rgba(42, 23, 96, 0.5); color: #2a1760; }
h1 { margin: 0 0 0.6em; font-size: 1.6em; }
.status { display: inline-block; padding: 0.25em 1em; border-radius: 999px;
  background: #ff8a1f; border: 3px solid #a34a05; color: #fff; font-weight: bold; }
p { margin: 0.9em 0 0; color: #4b2aa8; }
.address { font-family: monospace; word-break: break-all; color: #3b2a55; }
</style></head>
<body><div class="card">
<h1>)" + std::string(title) +
                     R"(</h1>
<div class="status">Status )" +
                     std::to_string(status) + R"(</div>
<p>)" + reason + "</p>\n";
  if (!address.empty()) html += "<p class=\"address\">" + HtmlEscaped(address) + "</p>\n";
  html += "<p>Press back to leave.</p>\n</div></body></html>\n";
  return html;
}

std::string FileAccessRules(const std::filesystem::path& contentDir) {
  std::string folder = AssetUrl(contentDir, "");
  // The closing slash ends the prefix at the folder itself: without it, a rule for /opt/content
  // would also match /opt/content2.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  nlohmann::json rules = nlohmann::json::array();
  // Rules apply in order, and ignore-previous-rules cancels only those before it, so the block
  // must come first. When the folder has no address the block stands alone and all file addresses
  // are refused.
  rules.push_back({{"trigger", {{"url-filter", "^file:"}}}, {"action", {{"type", "block"}}}});
  if (!folder.empty()) {
    rules.push_back({{"trigger", {{"url-filter", "^" + RegexLiteral(folder)}}},
                     {"action", {{"type", "ignore-previous-rules"}}}});
  }
  return rules.dump();
}

namespace {

// Pages keep their storage (best scores) in the data folder's web folder; without one they
// keep nothing on disk.
WebKitNetworkSession* MakeSession(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return webkit_network_session_new_ephemeral();
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error) {
    Log::Error("WebView: the web data folder " + dataDir.string() + " cannot be made (" +
               error.message() + "); pages keep nothing this run");
    return webkit_network_session_new_ephemeral();
  }
  return webkit_network_session_new(dataDir.c_str(), (dataDir / "cache").c_str());
}

}  // namespace

GtkWebViewPlatform::GtkWebViewPlatform(GtkOverlay* overlay, const std::filesystem::path& dataDir)
    : overlay_(overlay), dataDir_(dataDir) {
  // Cleared when the window goes; later views are then made without a place on screen.
  if (overlay_)
    g_object_add_weak_pointer(G_OBJECT(overlay_), reinterpret_cast<gpointer*>(&overlay_));
}

GtkWebViewPlatform::~GtkWebViewPlatform() {
  if (overlay_)
    g_object_remove_weak_pointer(G_OBJECT(overlay_), reinterpret_cast<gpointer*>(&overlay_));
  if (filter_) webkit_user_content_filter_unref(filter_);
  if (session_) g_object_unref(session_);
  std::error_code ignored;
  if (!filterStore_.empty()) std::filesystem::remove_all(filterStore_, ignored);
}

// Returns the cached filter, or compiles one and waits for it. Null means that no filter could be
// made; the backend then turns file access from pages off. A failure is not cached, so the next
// call tries again.
WebKitUserContentFilter* GtkWebViewPlatform::FilterFor(const std::filesystem::path& contentDir) {
  if (filter_ && filterFolder_ == contentDir) return filter_;
  if (filter_) webkit_user_content_filter_unref(filter_);
  filter_ = nullptr;
  filterFolder_ = contentDir;
  if (filterStore_.empty()) {
    // GLib replaces the X characters to get a directory name not yet in use. The directory is made
    // once, reused for later folders and deleted by the destructor.
    gchar* store = g_dir_make_tmp("minihub-filters-XXXXXX", nullptr);
    if (!store) return nullptr;
    filterStore_ = store;
    g_free(store);
  }
  // Lives on this stack frame while the save runs. The function therefore must not return before
  // the callback has set done.
  struct Compile {
    bool done = false;
    WebKitUserContentFilter* filter = nullptr;
    GError* error = nullptr;
  } compile;
  std::string rules = FileAccessRules(contentDir);
  GBytes* source = g_bytes_new(rules.data(), rules.size());
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(filterStore_.c_str());
  webkit_user_content_filter_store_save(
      store, "assets-only", source, nullptr,
      [](GObject* object, GAsyncResult* result, gpointer data) {
        auto* c = static_cast<Compile*>(data);
        c->filter = webkit_user_content_filter_store_save_finish(
            WEBKIT_USER_CONTENT_FILTER_STORE(object), result, &c->error);
        c->done = true;
      },
      &compile);
  // Pages must not load before the filter is in place, so the first view waits for it.
  while (!compile.done) g_main_context_iteration(nullptr, TRUE);
  // The wait above dispatches everything on the default main context, so other GTK callbacks can
  // run inside this call.
  g_bytes_unref(source);
  g_object_unref(store);
  // Finish returns a null filter when it sets an error, so filter_ stays null below.
  if (compile.error) {
    Log::Error(std::string("WebView: the file access filter did not compile: ") +
               compile.error->message);
    g_error_free(compile.error);
  }
  filter_ = compile.filter;
  return filter_;
}

std::unique_ptr<WebViewBackend> GtkWebViewPlatform::Create(const std::filesystem::path& contentDir,
                                                           WebViewBackend::Reports reports) {
  // Made with the first view: the session starts WebKit's network process, which a window that
  // never shows a page does not need.
  if (!session_) session_ = MakeSession(dataDir_);
  WebKitUserContentFilter* filter = FilterFor(contentDir);
  return std::make_unique<GtkWebViewBackend>(contentDir, std::move(reports), overlay_, session_,
                                             filter);
}

GtkWidget* GtkWidgetOf(WebViewBackend* backend) {
  // The cast gives null both for a null backend and for one of another type, such as the headless
  // one.
  auto* gtk = dynamic_cast<GtkWebViewBackend*>(backend);
  return gtk ? gtk->widget() : nullptr;
}

}  // namespace minihub
