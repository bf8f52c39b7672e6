// The window's session commands.
#include <cstdio>

#include "app/desktop/desktop_window.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/session/session_commands.h"
#include "platform/ui/text_layout.h"

namespace minihub {

// The argument count and the window are checked before anything is written, so a bad call or a run
// without a window throws and leaves no file behind.
MINIHUB_SESSION_COMMAND(screenshot, "screenshot FILE", "writes a PNG of the window") {
  if (args.size() != 1) throw SessionError("expected one file name");
  DesktopWindow* window = DesktopWindow::Current();
  if (!window) throw SessionError("screenshot needs the window (minihub --window)");
  // Brings the ad overlay up to date, queues a redraw and lets GTK work through events, so the
  // picture follows the commands that ran just before this one.
  window->AfterFrame();
  std::string error;
  if (!window->SaveScreenshot(args[0], error)) throw SessionError(error);
  Transcript::Print("screenshot " + args[0]);
}

MINIHUB_SESSION_COMMAND(resize, "resize WIDTH HEIGHT",
                        "resizes the window (in pixels), as a player dragging its corner would") {
  if (args.size() != 2) throw SessionError("expected a width and a height in pixels");
  auto width = ParseInt(args[0]), height = ParseInt(args[1]);
  // The null tests come first, so the dereferences after them read only numbers that parsed. Both
  // limits are inclusive: 100 and 4096 pass, 99 and 4097 throw.
  if (!width || !height || *width < 100 || *height < 100 || *width > 4096 || *height > 4096)
    throw SessionError("expected a width and a height of 100 to 4096 pixels");
  DesktopWindow* window = DesktopWindow::Current();
  if (!window) throw SessionError("resize needs the window (minihub --window)");
  // Resize waits a bounded time for the new size, so the line printed below reports the size asked
  // for, not one measured afterwards.
  window->Resize(*width, *height);
  Transcript::Print("window " + IntText(*width) + " x " + IntText(*height));
}

MINIHUB_SESSION_COMMAND(textboxes, "textboxes",
                        "prints each line of every label of the loaded scenes as laid out in "
                        "the window (pixels) and the width pango draws it at") {
  if (!args.empty()) throw SessionError("expected no arguments");
  DesktopWindow* window = DesktopWindow::Current();
  if (!window) throw SessionError("textboxes needs the window (minihub --window)");
  // Built from the engine's content folder on every call, so nothing is kept between two runs of
  // the command.
  const LabelFonts fonts(engine.contentDir());
  auto FixedText = [](double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return std::string(text);
  };
  // The labels are laid out against the window's present frame, so the same scene prints other
  // numbers after a resize.
  for (const PlacedLabel& placed : LayOutEveryLabel(engine, window->frame(), fonts))
    for (const TextLine& line : placed.text.lines) {
      // Measured by the painter at the label's own weight and size, to set beside line.width: a
      // gap between the two means the layout and the drawing disagree about this line.
      const double drawn =
          window->painter().DrawnWidth(line.text, placed.text.bold, placed.text.fontSize);
      Transcript::Print("textbox " + placed.path + " \"" + line.text + "\" size " +
                        FixedText(placed.text.fontSize) + " x " + FixedText(line.x) + " baseline " +
                        FixedText(line.baseline) + " width " + FixedText(line.width) + " drawn " +
                        FixedText(drawn));
    }
}

}  // namespace minihub
