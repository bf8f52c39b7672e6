// The window's session commands.
#include "app/desktop/desktop_window.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/session/session_commands.h"
#include "platform/web/web_view.h"

namespace minihub {

MINIHUB_SESSION_COMMAND(screenshot, "screenshot FILE", "writes a PNG of the window") {
  if (args.size() != 1) throw SessionError("expected one file name");
  DesktopWindow* window = DesktopWindow::Current();
  if (!window) throw SessionError("screenshot needs the window (minihub --window)");
  window->AfterFrame();
  std::string error;
  if (!window->SaveScreenshot(args[0], error)) throw SessionError(error);
  Transcript::Print("screenshot " + args[0]);
}

MINIHUB_SESSION_COMMAND(page, "page PATH",
                        "shows a page of the content folder in a web view over the app") {
  if (args.size() != 1) throw SessionError("expected one path in the content folder");
  WebView& web = CreateObject("Page").AddComponent<WebView>();
  std::string url = web.AssetUrl(args[0]);
  if (url.empty()) {
    Destroy(web.object());
    throw SessionError("not a path in the content folder: " + args[0]);
  }
  web.Load(url);
  web.Show(false, WebViewEdge::None, 0);
  Transcript::Print("page " + args[0]);
}

}  // namespace minihub
