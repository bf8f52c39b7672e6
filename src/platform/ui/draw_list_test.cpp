#include "platform/ui/draw_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

TEST(SlicePatchesTest, CornersKeepTheirDrawnSizeAndShrinkTogetherWhenTheyDoNotFit) {
  // A 30 x 30 picture with 10-pixel borders at 2 pixels per unit: 20-pixel corners.
  SliceBorder border{10, 10, 10, 10};
  std::vector<SlicePatch> wide = SlicePatches(30, 30, border, 2, {0.4, 0, 100, 60});
  ASSERT_EQ(wide.size(), 9u);
  EXPECT_EQ(wide[0].source, (PixelRect{0, 0, 10, 10}));
  EXPECT_EQ(wide[0].target, (PixelRect{0, 0, 20, 20})) << "edges on whole pixels";
  EXPECT_EQ(wide[4].source, (PixelRect{10, 10, 10, 10}));
  EXPECT_EQ(wide[4].target, (PixelRect{20, 20, 60, 20}));
  EXPECT_EQ(wide[8].target, (PixelRect{80, 40, 20, 20}));

  // 30 pixels high cannot hold two 20-pixel corners: both shrink to 15, the middle row is gone.
  std::vector<SlicePatch> flat = SlicePatches(30, 30, border, 2, {0, 0, 100, 30});
  ASSERT_EQ(flat.size(), 6u);
  EXPECT_EQ(flat[0].target, (PixelRect{0, 0, 20, 15}));
  EXPECT_EQ(flat[3].target, (PixelRect{0, 15, 20, 15}));

  // Borders wider than the picture take what there is; nothing has a negative size.
  for (const SlicePatch& patch : SlicePatches(8, 8, border, 1, {0, 0, 40, 40})) {
    EXPECT_GT(patch.source.width, 0);
    EXPECT_LE(patch.source.x + patch.source.width, 8);
  }
}

TEST(FitTextSizeTest, ShrinksByTenthsUntilItFitsAndStopsAtItsFloor) {
  std::vector<double> tried;
  double size = FitTextSize(100, [&](double s) {
    tried.push_back(s);
    return s < 75;
  });
  EXPECT_NEAR(size, 72.9, 1e-9);
  EXPECT_EQ(tried.size(), 4u);
  // Never fits: 24 shrinks at most, or the 2-pixel floor, whichever comes first.
  int calls = 0;
  FitTextSize(1000, [&](double) { return ++calls, false; });
  EXPECT_EQ(calls, 25);
  EXPECT_LE(FitTextSize(3, [](double) { return false; }), 2.0);
}

// Every character is 10 pixels wide.
double Monospace(std::string_view text) {
  return 10.0 * static_cast<double>(text.size());
}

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

TEST(LayOutLabelTest, TextShrinksToStayWholeInsideItsRectangleAndIsPlacedByItsAlignment) {
  auto measure = [](std::string_view text, double size) {
    return 0.5 * size * static_cast<double>(text.size());
  };
  Label number;
  number.text = "3000";
  number.fontSize = 100;
  PixelRect at{10, 20, 120, 120};
  TextLayout layout = LayOutLabel(number, at, 1, measure);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_LE(layout.lines[0].width, at.width + 0.5);
  EXPECT_LT(layout.fontSize, 100);
  EXPECT_NEAR(layout.lines[0].x, at.x + (at.width - layout.lines[0].width) / 2, 1e-9);
  EXPECT_NEAR(layout.lines[0].y, at.y + (at.height - layout.lineHeight) / 2, 1e-9);

  Label right;
  right.text = "Gem Swap";
  right.fontSize = 40;  // 20 pixels a letter at the scale of 1: "Gem Swap" needs 160
  right.alignment = TextAlignment::Right;
  right.verticalAlignment = TextVerticalAlignment::Top;
  layout = LayOutLabel(right, {0, 0, 100, 200}, 1, measure);
  ASSERT_EQ(layout.lines.size(), 2u) << "wrapped rather than shrunk";
  EXPECT_EQ(layout.fontSize, 40);
  EXPECT_EQ(layout.lines[0].text, "Gem");
  EXPECT_EQ(layout.lines[0].x, 100 - 60);
  EXPECT_EQ(layout.lines[1].y, layout.lineHeight);

  right.wrap = false;
  right.shrinkToFit = false;
  layout = LayOutLabel(right, {0, 0, 100, 200}, 1, measure);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(layout.fontSize, 40) << "unwrapped and not asked to shrink: it overflows";
  EXPECT_EQ(layout.lines[0].x, 100 - 160);
}

}  // namespace
}  // namespace minihub
