// Runner commands of the web views and the phone's back button.
#include <filesystem>
#include <string>

#include "platform/assets/asset_url.h"
#include "platform/engine/engine.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/text.h"
#include "platform/session/session_commands.h"
#include "platform/web/back_button.h"
#include "platform/web/headless_web_view.h"
#include "platform/web/web_view.h"

namespace minihub {

namespace {

// An address as the transcript shows it: the path inside the content folder, so that it reads
// the same on every machine.
std::string AddressText(Engine& engine, const std::string& url) {
  if (url.empty()) return "no page";
  // An address that maps to no path in the content folder is printed unchanged.
  std::optional<std::filesystem::path> path = AssetPathOfUrl(engine.contentDir(), url);
  if (!path) return url;
  std::error_code error;
  // lexically_relative compares the text of two paths without looking at the disk, so the content
  // folder is brought to canonical form first. The error_code overload reports a file system
  // failure without throwing.
  std::filesystem::path content = std::filesystem::weakly_canonical(engine.contentDir(), error);
  return path->lexically_relative(content).generic_string();
}

// Depth first, a parent's views before its children's. The order matters to `web say`, which
// speaks for the first view that qualifies. A destroyed object drops its whole subtree.
void CollectWebViews(SceneObject& object, std::vector<WebView*>& found) {
  if (object.IsDestroyed()) return;
  for (WebView* view : object.GetComponents<WebView>()) found.push_back(view);
  for (SceneObject* child : object.children()) CollectWebViews(*child, found);
}

std::string Describe(Engine& engine, const WebView& view) {
  std::string text = "web " + view.object().Path() + ": " + AddressText(engine, view.url());
  // Status 0 with an address means the page has not finished yet, so it reads as loading; a
  // finished one gives for example ", status 404". Without an address neither is printed.
  if (!view.url().empty())
    text += view.status() == 0 ? ", loading" : ", status " + IntText(view.status());
  text += view.isShowing() ? ", shown" : ", hidden";
  text += ", alpha " + FloatText(view.alpha());
  if (view.pagePaused()) text += ", game held";
  return text;
}

// The messages the page was sent since the last look (the headless page runs no script).
void PrintToPage(WebView& view) {
  // A view with another backend gives null here and prints no messages.
  auto* headless = dynamic_cast<HeadlessWebViewBackend*>(view.backend());
  if (!headless) return;
  for (const std::string& message : headless->TakeToPage())
    Transcript::Print("  to the page: " + message);
}

const char* ReceiverText(BackButton::Receiver receiver) {
  switch (receiver) {
    case BackButton::Receiver::Ad:
      return "back: the shown ad closed";
    case BackButton::Receiver::WebView:
      return "back: the web view went back a page";
    case BackButton::Receiver::App:
      return "back: the app handled it";
    // Leaves the switch for the last return, which also covers a value outside the enum.
    case BackButton::Receiver::Nobody:
      break;
  }
  return "back: nothing handles the back button here";
}

// The page command's view: made in the scene of the first page, reused by every later one until
// that scene goes.
Ref<WebView> pageView;

}  // namespace

// Returns pageView to its empty state, in which the next `page` command makes a view of its own.
MINIHUB_PROCESS_STATICS(PageCommand) {
  pageView = {};
}

MINIHUB_SESSION_COMMAND(web, "web | web say JSON",
                        "prints each web view: its page in the content folder, the page's "
                        "status, shown or hidden, its alpha, whether its game is held for an "
                        "ad and the messages the page was sent since; `web say` has the page "
                        "of the first shown view send JSON to the app (next frame), as a game's "
                        "script would") {
  std::vector<WebView*> views;
  for (SceneObject* root : engine.scenes().AllRoots()) CollectWebViews(*root, views);
  if (!args.empty()) {
    if (args[0] != "say" || args.size() < 2) throw SessionError("expected nothing, or say JSON");
    std::string text = args[1];
    // The JSON may arrive split at its spaces, so the pieces are joined again with single ones:
    // {"type": and "menu"} become {"type": "menu"}.
    for (size_t i = 2; i < args.size(); ++i) text += " " + args[i];
    for (WebView* view : views) {
      auto* headless = dynamic_cast<HeadlessWebViewBackend*>(view->backend());
      // A view qualifies when it is shown, has an address and runs on the headless backend; the
      // first such view speaks and the command ends.
      if (!view->isShowing() || view->url().empty() || !headless) continue;
      headless->PageSays(text);
      Transcript::Print("the page of " + view->object().Path() + " says " + text);
      return;
    }
    throw SessionError("no shown web view has a page to speak for");
  }
  if (views.empty()) Transcript::Print("web: there is no web view");
  for (WebView* view : views) {
    Transcript::Print(Describe(engine, *view));
    PrintToPage(*view);
  }
}

MINIHUB_SESSION_COMMAND(back, "back",
                        "presses the phone's back button (delivered in the next frame)") {
  if (!args.empty()) throw SessionError("takes no arguments");
  // The receiver is known when the press is delivered, after this command has returned, so the
  // callback captures nothing from it.
  BackButton::Of(engine).Press(
      [](BackButton::Receiver receiver) { Transcript::Print(ReceiverText(receiver)); });
}

MINIHUB_SESSION_COMMAND(page, "page PATH",
                        "shows a page of the content folder in the scene's page view over the "
                        "app (one view, made by the first page of a scene) and prints its status "
                        "when it has loaded") {
  if (args.size() != 1) throw SessionError("expected one path in the content folder");
  std::string url = minihub::AssetUrl(engine.contentDir(), args[0]);
  // Checked before a view is made, so a refused path leaves no "Page" object in the scene.
  if (url.empty()) throw SessionError("not a path in the content folder: " + ShortQuote(args[0]));
  // The subscription is made together with the view. Made on each command instead, a reused view
  // would print its status line several times for one page.
  if (!pageView) {
    WebView& web = CreateObject("Page").AddComponent<WebView>();
    web.OnPageFinished.Subscribe(Delegate<void(WebView&, int, std::string)>::Bind(
        web, &pageView, [](WebView& view, int status, std::string finished) {
          // Uses the finished address and not args[0]: two `page` commands in one frame share the
          // view, and each status line has to name its own page.
          Transcript::Print("page " + AddressText(view.engine(), finished) + ": status " +
                            IntText(status) + (status == 404 ? " (no such file)" : ""));
        }));
    pageView = Ref<WebView>(web);
  }
  pageView->Load(url);
  // Repeated for a reused view too, so that one hidden in the meantime is shown again.
  pageView->Show(false, WebViewEdge::None, 0);
  Transcript::Print("page " + args[0]);
}

}  // namespace minihub
