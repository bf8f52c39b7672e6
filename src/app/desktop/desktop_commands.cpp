// The window's session commands.
#include "app/desktop/desktop_window.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/session/session_commands.h"

namespace minihub {

// The argument count is checked before the window, so a wrong call is reported as such even when
// no window exists.
MINIHUB_SESSION_COMMAND(screenshot, "screenshot FILE", "writes a PNG of the window") {
  if (args.size() != 1) throw SessionError("expected one file name");
  DesktopWindow* window = DesktopWindow::Current();
  if (!window) throw SessionError("screenshot needs the window (minihub --window)");
  // Brings the ad layer up to date and handles waiting events, so the picture shows the frame just
  // run.
  window->AfterFrame();
  std::string error;
  if (!window->SaveScreenshot(args[0], error)) throw SessionError(error);
  Transcript::Print("screenshot " + args[0]);
}

MINIHUB_SESSION_COMMAND(resize, "resize WIDTH HEIGHT",
                        "resizes the window (in pixels), as a player dragging its corner would") {
  if (args.size() != 2) throw SessionError("expected a width and a height in pixels");
  auto width = ParseInt(args[0]), height = ParseInt(args[1]);
  // The empty results of ParseInt are ruled out before the values are read. Both limits are
  // allowed: 100 and 4096 pass, 99 and 4097 throw.
  if (!width || !height || *width < 100 || *height < 100 || *width > 4096 || *height > 4096)
    throw SessionError("expected a width and a height of 100 to 4096 pixels");
  DesktopWindow* window = DesktopWindow::Current();
  if (!window) throw SessionError("resize needs the window (minihub --window)");
  window->Resize(*width, *height);
  Transcript::Print("window " + IntText(*width) + " x " + IntText(*height));
}

}  // namespace minihub
