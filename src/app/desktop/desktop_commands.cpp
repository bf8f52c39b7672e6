// The window's session commands.
#include "app/desktop/desktop_window.h"
#include "platform/engine/engine.h"
#include "platform/session/session_commands.h"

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

}  // namespace minihub
