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

// A phone of 390 x 844 CSS pixels: 1080 x 2337 units, the design screen centred in it (208.5
// units above and below), with a 47-pixel notch and a 34-pixel gesture bar.
TEST(FillScreenTest, BackgroundsBleedBarsPinToTheSafeEdgesAndTheRestStaysCentred) {
  ScreenFrame frame = ScreenFrame::Fit(390, 844);
  ScreenSpace space = ScreenSpace::Of(frame, 390, 844, {0, 47, 0, 34});
  const float s = static_cast<float>(frame.scale);
  EXPECT_FLOAT_EQ(space.visible.y, -(844 - 1920 * s) / 2 / s);
  EXPECT_FLOAT_EQ(space.visible.height, 844 / s);
  const float above = space.visible.y + space.visible.height - 1920, below = space.visible.y;

  struct Case {
    const char* what;
    Rect design, shown;
  } cases[] = {
      {"the carousel stays", {300, 590, 480, 560}, {300, 590, 480, 560}},
      {"a title under the bar stays", {90, 1560, 900, 140}, {90, 1560, 900, 140}},
      {"the coin box moves up to the notch",
       {40, 1775, 340, 110},
       {40, 1775 + above - 47 / s, 340, 110}},
      {"a full-width top bar reaches under the notch",
       {0, 1728, 1080, 192},
       {0, 1728 + above - 47 / s, 1080, 192 + 47 / s}},
      {"a bottom strip reaches the bottom edge", {0, 0, 1080, 150}, {0, below, 1080, 150 + 34 / s}},
      {"a button above the gesture bar", {400, 20, 200, 100}, {400, 20 + below + 34 / s, 200, 100}},
  };
  for (const Case& c : cases) {
    Rect shown = FillScreen(c.design, space);
    EXPECT_NEAR(shown.x, c.shown.x, 0.01) << c.what;
    EXPECT_NEAR(shown.y, c.shown.y, 0.01) << c.what;
    EXPECT_NEAR(shown.width, c.shown.width, 0.01) << c.what;
    EXPECT_NEAR(shown.height, c.shown.height, 0.01) << c.what;
  }

  // The background keeps its shape and covers the window.
  Rect background = FillScreen({0, 0, 1080, 1920}, space);
  EXPECT_NEAR(background.width / background.height, 1080.0 / 1920, 1e-4);
  EXPECT_LE(background.y, space.visible.y + 0.01);
  EXPECT_GE(background.y + background.height, space.visible.y + space.visible.height - 0.01);
  EXPECT_LE(background.x, space.visible.x + 0.01);
}

TEST(FillScreenTest, OnAWideScreenTheBarsSidesMoveToTheSidesAndTheDesignScreenIsIdentity) {
  ScreenFrame frame = ScreenFrame::Fit(768, 1024);  // a tablet: wider than the design
  ScreenSpace space = ScreenSpace::Of(frame, 768, 1024);
  EXPECT_FLOAT_EQ(space.visible.height, 1920);
  const float side = -space.visible.x;
  EXPECT_GT(side, 100);
  EXPECT_EQ(FillScreen({40, 1775, 340, 110}, space), (Rect{40 - side, 1775, 340, 110}));
  EXPECT_EQ(FillScreen({800, 1770, 120, 120}, space), (Rect{800 + side, 1770, 120, 120}));
  EXPECT_EQ(FillScreen({430, 1810, 300, 80}, space), (Rect{430, 1810, 300, 80}))
      << "across the middle: stays centred";
  EXPECT_EQ(FillScreen({0, 1728, 1080, 192}, space), (Rect{-side, 1728, 1080 + 2 * side, 192}));

  // A window of the design's shape shows every rectangle where it was laid out.
  ScreenSpace exact = ScreenSpace::Of(ScreenFrame::Fit(360, 640), 360, 640);
  for (Rect r : {Rect{0, 0, 1080, 1920}, Rect{40, 1775, 340, 110}, Rect{0, 0, 1080, 150}})
    EXPECT_EQ(FillScreen(r, exact), r);
}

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

}  // namespace
}  // namespace minihub
