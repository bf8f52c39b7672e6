/*
 * Turns a label's text into placed lines in window pixels. LayOutLabel drops labels that would not
 * show, converts the rectangle to pixels and calls LayOutText, then applies the tint. LayOutText
 * has FitTextSize try smaller and smaller sizes, and each try wraps the text again with WrapText,
 * because the line breaks depend on the size. LayOutEveryLabel runs the same path over the loaded
 * scenes with a default look. Widths come from the FontMetrics held by LabelFonts, which reads
 * both faces when it is constructed.
 */
#include "platform/ui/text_layout.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace minihub {

namespace {

// A font that cannot be read does not stop the program: the error is logged with its reason and
// the fallback metrics are returned, so callers always have something to measure with.
FontMetrics ReadFont(const std::filesystem::path& contentDir, const char* path) {
  std::string error;
  std::optional<FontMetrics> font = FontMetrics::Read(contentDir / path, error);
  if (font) return *font;
  Log::Error(std::string("Text: cannot read the font ") + path + " (" + error +
             "); text is measured as if every letter were 0.6 em wide");
  return FontMetrics::Fallback();
}

}  // namespace

// Members initialise in declaration order, so the regular face is read, and its error logged,
// before the bold one.
LabelFonts::LabelFonts(const std::filesystem::path& contentDir)
    : regular_(ReadFont(contentDir, kRegularPath)), bold_(ReadFont(contentDir, kBoldPath)) {}

double FitTextSize(double startSize, const std::function<bool(double size)>& fits) {
  double size = startSize;
  for (int attempt = 0;; ++attempt) {
    // The test comes before the shrink, so a start size that fits is returned unchanged. Otherwise
    // the loop ends at the first size of 2 or less, or after 24 shrinks: from 3 it tries 2.7,
    // 2.43, 2.187 and 1.9683, then stops even if that does not fit. Sizes under 1 are tried, and
    // returned, as 1.
    if (fits(std::max(size, 1.0)) || size <= 2 || attempt >= 24) break;
    size *= 0.9;
  }
  return std::max(size, 1.0);
}

std::vector<std::string> WrapText(std::string_view text, bool wrap, double maxWidth,
                                  const std::function<double(std::string_view)>& measure) {
  std::vector<std::string> lines;
  size_t start = 0;
  // Runs once per paragraph. Empty text still gives one empty line, and text ending in a line
  // break gives an empty last line, since start may equal the text's length.
  while (true) {
    size_t end = text.find('\n', start);
    std::string_view paragraph =
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!wrap) {
      lines.emplace_back(paragraph);
    } else {
      // Greedy: as many words as fit on each line; the spaces at a break are dropped.
      std::string line;
      size_t at = 0;
      // The bound includes the paragraph's length, so an empty paragraph, or the empty word after
      // a trailing space, still gets its turn. A tab separates words like a space does, but words
      // are joined again with a space.
      while (at <= paragraph.size()) {
        size_t space = paragraph.find_first_of(" \t", at);
        std::string_view word = paragraph.substr(
            at, space == std::string_view::npos ? std::string_view::npos : space - at);
        std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
        // An empty line takes its word whatever the width, so a too-wide word stands alone instead
        // of being cut. With 10-pixel letters and a width of 40, "a 3000 b" gives "a", "3000" and
        // "b", as "a 3000" would need 60. The half pixel of slack matches LayOutText's fit test;
        // otherwise a line accepted here could be refused there.
        if (!line.empty() && measure(candidate) > maxWidth + 0.5) {
          lines.push_back(line);
          line = std::string(word);
        } else {
          line = std::move(candidate);
        }
        if (space == std::string_view::npos) break;
        at = space + 1;
      }
      lines.push_back(line);
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

TextLayout LayOutText(const Label& label, const PixelRect& at, double pixelsPerUnit,
                      const FontMetrics& font) {
  TextLayout layout;
  layout.bold = label.bold;
  layout.color = label.color;
  std::vector<std::string> lines;
  std::vector<double> widths;
  double widest = 0;
  // Refills lines, widths and widest together for one size, so that widths[i] belongs to lines[i].
  auto layOut = [&](double size) {
    lines = WrapText(label.text, label.wrap, at.width,
                     [&](std::string_view text) { return font.Width(text, size); });
    widths.clear();
    widest = 0;
    for (const std::string& line : lines) {
      widths.push_back(font.Width(line, size));
      widest = std::max(widest, widths.back());
    }
  };
  // Shrinks from the starting size until words stay whole, and, when asked, the text fits.
  layout.fontSize = FitTextSize(label.StartFontSize() * pixelsPerUnit, [&](double size) {
    layOut(size);
    // With wrapping on, a line that is still too wide can only be a single word, so this check
    // shrinks the text for the sake of its longest word.
    bool fits = !label.wrap || widest <= at.width + 0.5;
    // Adds the height, and the width of unwrapped text. With wrap and shrinkToFit both off, the
    // first size is accepted and the text may overflow.
    if (fits && label.shrinkToFit)
      fits = widest <= at.width + 0.5 &&
             static_cast<double>(lines.size()) * size * font.LineHeight() <= at.height + 0.5;
    return fits;
  });
  // The placing below needs the lines and widths of the chosen size, whichever size was tried
  // last.
  layOut(layout.fontSize);
  layout.lineHeight = layout.fontSize * font.LineHeight();
  const double height = layout.lineHeight * static_cast<double>(lines.size());
  double y = at.y;
  // Text taller than the rectangle makes this negative, so it spills equally over the top and the
  // bottom. Top alignment adds nothing.
  if (label.verticalAlignment == TextVerticalAlignment::Middle) y += (at.height - height) / 2;
  if (label.verticalAlignment == TextVerticalAlignment::Bottom) y += at.height - height;
  for (size_t i = 0; i < lines.size(); ++i) {
    double x = at.x;
    if (label.alignment == TextAlignment::Center) x += (at.width - widths[i]) / 2;
    if (label.alignment == TextAlignment::Right) x += at.width - widths[i];
    const double top = y + layout.lineHeight * static_cast<double>(i);
    layout.lines.push_back(
        {std::move(lines[i]), x, top, widths[i], top + font.ascent * layout.fontSize});
  }
  if (label.outlineWidth > 0 && label.outlineColor.a > 0) {
    layout.outlineColor = label.outlineColor;
    // The stroke is centred on the letter's edge and half of it falls outside, so a visible
    // outline of 6 needs a stroke of 12.
    layout.outlineWidth = 2 * label.outlineWidth * pixelsPerUnit;
  }
  if (label.shadowColor.a > 0) {
    layout.shadowColor = label.shadowColor;
    layout.shadowX = label.shadowOffset.x * pixelsPerUnit;
    // Offsets in units have y up and pixels have y down, so an offset of -8 at one pixel a unit
    // becomes 8 pixels downwards.
    layout.shadowY = -label.shadowOffset.y * pixelsPerUnit;
  }
  return layout;
}

std::optional<TextLayout> LayOutLabel(const Label& label, const Rect& units, const WidgetLook& look,
                                      const ScreenFrame& frame, const LabelFonts& fonts) {
  const Color color = Times(label.color, look.tint);
  // Uses the tinted alpha, so a look that fades the widget out hides its text as well.
  if (label.text.empty() || color.a <= 0) return std::nullopt;
  const PixelRect at = ToPixels(frame, units);
  if (at.width <= 1 || at.height <= 1) return std::nullopt;
  // The look's scale enlarges the starting font size along with the frame's scale; the rectangle
  // passed in must already have the look applied.
  TextLayout layout = LayOutText(label, at, frame.scale * look.scale, fonts.Of(label.bold));
  layout.color = color;
  // The outline and shadow take the tint too, and fade with the text.
  auto under = [&](const Color& own) {
    Color c = Times(own, look.tint);
    // An opaque outline on text of alpha 0.5 comes out at 0.5, so it does not stay behind as the
    // text fades.
    c.a *= color.a;
    return c;
  };
  layout.outlineColor = under(layout.outlineColor);
  if (layout.outlineColor.a <= 0) layout.outlineWidth = 0;
  layout.shadowColor = under(layout.shadowColor);
  return layout;
}

std::vector<PlacedLabel> LayOutEveryLabel(Engine& engine, const ScreenFrame& frame,
                                          const LabelFonts& fonts) {
  std::vector<PlacedLabel> placed;
  // A std::function because the lambda calls itself. An object comes before its children, its
  // active state is not looked at, and one holding several labels gives several entries with the
  // same path.
  std::function<void(const SceneObject&)> visit = [&](const SceneObject& object) {
    for (const Label* label : object.GetComponents<Label>())
      if (std::optional<TextLayout> text =
              LayOutLabel(*label, label->ScreenRect(), WidgetLook{}, frame, fonts))
        placed.push_back({object.Path(), std::move(*text)});
    for (const SceneObject* child : object.children()) visit(*child);
  };
  for (const SceneObject* root : engine.scenes().AllRoots()) visit(*root);
  return placed;
}

}  // namespace minihub
