// The text layout both painters draw: a label's text broken into lines, sized to fit its
// rectangle, each line placed by the alignment, with the outline and shadow it draws with, all
// in window pixels. It is measured with the app's own font (LabelFonts, content/fonts), the
// face both the window (pango) and the browser's canvas draw, so the two place the same text
// in the same boxes; a painter only draws each line's text with its left end at (x, baseline).
//
//   LabelFonts fonts(engine.contentDir());
//   if (std::optional<TextLayout> text = LayOutLabel(label, units, look, frame, fonts))
//     for (const TextLine& line : text->lines) draw(line.text, line.x, line.baseline);
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/draw_list.h"
#include "platform/ui/font_metrics.h"
#include "platform/ui/label.h"

namespace minihub {

// The app's font, regular and bold, read once from the content folder. A file that cannot be
// read is logged as an error and measured as FontMetrics::Fallback(); the painters then draw
// with what face they find.
class LabelFonts {
 public:
  static constexpr const char* kFamily = "Minihub Sans";
  static constexpr const char* kRegularPath = "fonts/MinihubSans.ttf";
  static constexpr const char* kBoldPath = "fonts/MinihubSans-Bold.ttf";

  explicit LabelFonts(const std::filesystem::path& contentDir);
  const FontMetrics& Of(bool bold) const { return bold ? bold_ : regular_; }

 private:
  FontMetrics regular_, bold_;
};

// The size a label's text is drawn at: from startSize (pixels), shrunk by a tenth at a time
// until fits(size) holds, at most 24 times and never below 2 pixels.
double FitTextSize(double startSize, const std::function<bool(double size)>& fits);

// A text's lines broken at spaces only, greedily, so that each line is at most maxWidth wide as
// measured (a word wider than that stands alone on its line); line breaks in the text are kept.
// Unwrapped text breaks only at its line breaks.
std::vector<std::string> WrapText(std::string_view text, bool wrap, double maxWidth,
                                  const std::function<double(std::string_view)>& measure);

// One line: its text, drawn with its left end at x on the baseline; its box is x, y (top),
// width and the layout's lineHeight.
struct TextLine {
  std::string text;
  double x = 0, y = 0, width = 0, baseline = 0;
};
struct TextLayout {
  bool bold = true;
  double fontSize = 0;    // pixels per em
  double lineHeight = 0;  // pixels
  std::vector<TextLine> lines;
  Color color{1, 1, 1, 1};
  Color outlineColor{0, 0, 0, 0};   // stroked around the letters when outlineWidth > 0
  double outlineWidth = 0;          // the stroke's width in pixels (half of it outside)
  Color shadowColor{0, 0, 0, 0};    // the text again, under it, when not transparent
  double shadowX = 0, shadowY = 0;  // pixels, y down
};

// The text of a label laid out in `at` (window pixels): the size it shrinks to (so that words
// stay whole and, with shrinkToFit, the text fits), its lines and their places. Colours are
// the label's own.
TextLayout LayOutText(const Label& label, const PixelRect& at, double pixelsPerUnit,
                      const FontMetrics& font);

// What a painter draws of a label over `units` (screen units, its look applied) in `frame`:
// the layout with the look's tint on every colour; nullopt when nothing shows (no text, fully
// transparent, or a rectangle under a pixel).
std::optional<TextLayout> LayOutLabel(const Label& label, const Rect& units, const WidgetLook& look,
                                      const ScreenFrame& frame, const LabelFonts& fonts);

// Every label of the loaded scenes, shown or not, laid out where it would draw with no button
// pressed, by its object's path: what a host checks its drawing of text against.
struct PlacedLabel {
  std::string path;
  TextLayout text;
};
std::vector<PlacedLabel> LayOutEveryLabel(Engine& engine, const ScreenFrame& frame,
                                          const LabelFonts& fonts);

}  // namespace minihub
