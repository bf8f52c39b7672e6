/*
 * Checks the text layout from the bottom up: the shrinking loop, the line breaking, the placing of
 * lines, and finally the colours and scales of a whole label. Widths are made predictable, with 10
 * pixels a character for wrapping and the fallback metrics of 0.6 em a letter for layout, so
 * expected positions can be worked out by hand.
 */
#include "platform/ui/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace minihub {
namespace {

TEST(FitTextSizeTest, ShrinksByTenthsUntilItFitsAndStopsAtItsFloor) {
  std::vector<double> tried;
  double size = FitTextSize(100, [&](double s) {
    tried.push_back(s);
    return s < 75;
  });
  // The sizes tried are 100, 90, 81 and 72.9; the last is the first one under 75.
  EXPECT_NEAR(size, 72.9, 1e-9);
  EXPECT_EQ(tried.size(), 4u);
  // Never fits: 24 shrinks at most, or the 2-pixel floor, whichever comes first.
  int calls = 0;
  // The comma operator counts the call and then answers false.
  FitTextSize(1000, [&](double) { return ++calls, false; });
  // One try at the starting size plus 24 shrinks. 1000 * 0.9^24 is still about 80, so the limit on
  // attempts ends this run, not the floor.
  EXPECT_EQ(calls, 25);
  // From 3 the sizes go 2.7, 2.43, 2.187 and 1.9683, where the floor ends the run.
  EXPECT_LE(FitTextSize(3, [](double) { return false; }), 2.0);
}

// Every character is 10 pixels wide.
double Monospace(std::string_view text) {
  // Counts bytes, which equals characters for the plain ASCII texts used here.
  return 10.0 * static_cast<double>(text.size());
}

// "Watch a" is 70 pixels and the whole text 130, so it breaks at a width of 100 and not at 200.
// "3000" needs 40 and keeps its one line at a width of 20, because shrinking is left to
// LayOutText. The unwrapped case ignores its width of 10 and breaks just at the line break.
TEST(WrapTextTest, BreaksOnlyAtSpaces) {
  struct Case {
    const char* text;
    bool wrap;
    double width;
    std::vector<std::string> lines;
  } cases[] = {
      {"Watch a video", true, 100, {"Watch a", "video"}},
      {"Watch a video", true, 200, {"Watch a video"}},
      {"3000", true, 20, {"3000"}},  // a number never breaks inside
      {"a 3000 b", true, 40, {"a", "3000", "b"}},
      {"one\ntwo three", true, 1000, {"one", "two three"}},
      {"one two\nthree", false, 10, {"one two", "three"}},
      {"", true, 100, {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WrapText(c.text, c.wrap, c.width, Monospace), c.lines) << c.text;
}

// The stand-in font: every letter 0.6 em, so a 100-pixel size makes 60-pixel letters.
TEST(LayOutTextTest, TextShrinksToStayWholeInsideItsRectangleAndIsPlacedByItsAlignment) {
  const FontMetrics font = FontMetrics::Fallback();
  Label number;
  number.text = "3000";
  number.fontSize = 100;
  PixelRect at{10, 20, 120, 120};
  TextLayout layout = LayOutText(number, at, 1, font);
  ASSERT_EQ(layout.lines.size(), 1u);
  const TextLine& line = layout.lines[0];
  EXPECT_LE(line.width, at.width + 0.5);
  // At size 100 the four letters need 240 pixels against 120. The width alone takes seven shrinks,
  // to about 47.8, where the text is about 114.8 wide.
  EXPECT_LT(layout.fontSize, 100);
  EXPECT_NEAR(line.width, 4 * 0.6 * layout.fontSize, 1e-9);
  // The position checks are written in terms of the resulting size, so they test the centring
  // without fixing how far the text shrank.
  EXPECT_NEAR(line.x, at.x + (at.width - line.width) / 2, 1e-9);
  EXPECT_NEAR(layout.lineHeight, font.LineHeight() * layout.fontSize, 1e-9);
  EXPECT_NEAR(line.y, at.y + (at.height - layout.lineHeight) / 2, 1e-9);
  EXPECT_NEAR(line.baseline, line.y + font.ascent * layout.fontSize, 1e-9);

  Label right;
  right.text = "Gem Swap";
  right.fontSize = 40;  // 24 pixels a letter at the scale of 1: "Gem Swap" needs 192
  right.alignment = TextAlignment::Right;
  right.verticalAlignment = TextVerticalAlignment::Top;
  layout = LayOutText(right, {0, 0, 100, 200}, 1, font);
  ASSERT_EQ(layout.lines.size(), 2u) << "wrapped rather than shrunk";
  // "Swap", the wider word, needs 96 of the 100 pixels, so breaking the line is enough and the
  // size stays.
  EXPECT_EQ(layout.fontSize, 40);
  EXPECT_EQ(layout.lines[0].text, "Gem");
  // "Gem" is 3 * 24 = 72 pixels wide and ends at the right edge, 100.
  EXPECT_NEAR(layout.lines[0].x, 100 - 72, 1e-9);
  EXPECT_NEAR(layout.lines[1].y, layout.lineHeight, 1e-9);

  right.wrap = false;
  right.shrinkToFit = false;
  layout = LayOutText(right, {0, 0, 100, 200}, 1, font);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.fontSize, 40) << "unwrapped and not asked to shrink: it overflows";
  // Right alignment holds the right edge, so the overflow goes out to the left and x is -92.
  EXPECT_NEAR(layout.lines[0].x, 100 - 192, 1e-9);
}

TEST(LayOutLabelTest, TheLooksTintReachesEveryColourAndAnInvisibleLabelDrawsNothing) {
  // Declared before the fonts so that it catches the errors their constructor logs.
  LogCapture log;
  LabelFonts fonts("/nonexistent");  // both fonts missing: the stand-in, and an error each
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 2u);
  EXPECT_EQ(log.Texts(LogLevel::Error)[0],
            "Text: cannot read the font fonts/MinihubSans.ttf (cannot open "
            "/nonexistent/fonts/MinihubSans.ttf); text is measured as if every letter were 0.6 "
            "em wide");
  const ScreenFrame frame = ScreenFrame::Fit(540, 960);  // half a unit a pixel
  Label label;
  label.text = "Play";
  label.fontSize = 100;
  label.color = {1, 1, 1, 0.5f};
  label.outlineColor = {0.2f, 0.4f, 0.6f, 1};
  label.outlineWidth = 6;
  label.shadowColor = {0, 0, 0, 1};
  label.shadowOffset = {4, -8};
  WidgetLook look;
  look.tint = {0.5f, 0.5f, 0.5f, 1};
  look.scale = 2;
  // The rectangle becomes 400 by 200 pixels, and "Play" at size 100 is 240 wide, so no shrinking
  // disturbs the scale being checked.
  std::optional<TextLayout> text = LayOutLabel(label, {0, 0, 800, 400}, look, frame, fonts);
  ASSERT_TRUE(text);
  EXPECT_DOUBLE_EQ(text->fontSize, 100) << "100 units at half a pixel a unit, scaled twice";
  EXPECT_FLOAT_EQ(text->color.r, 0.5f);
  // The label's blue of 0.6 times the tint's 0.5.
  EXPECT_FLOAT_EQ(text->outlineColor.b, 0.3f);
  EXPECT_FLOAT_EQ(text->outlineColor.a, 0.5f) << "fades with the text";
  EXPECT_DOUBLE_EQ(text->outlineWidth, 12) << "twice the width, half of it outside";
  EXPECT_DOUBLE_EQ(text->shadowX, 4);
  EXPECT_DOUBLE_EQ(text->shadowY, 8) << "pixels run down";

  label.outlineColor.a = 0;
  text = LayOutLabel(label, {0, 0, 800, 400}, look, frame, fonts);
  EXPECT_EQ(text->outlineWidth, 0) << "a transparent outline is not drawn";
  // One unit is half a pixel in this frame, and LayOutLabel needs more than one pixel each way.
  EXPECT_FALSE(LayOutLabel(label, {0, 0, 800, 1}, look, frame, fonts)) << "under a pixel";
  // Comes last because the same label is reused, and with a transparent text colour every later
  // layout of it would be empty.
  label.color.a = 0;
  EXPECT_FALSE(LayOutLabel(label, {0, 0, 800, 400}, look, frame, fonts));
}

}  // namespace
}  // namespace minihub
