/*
 * Runs small scenes through DisplayListBuilder and compares the parsed JSON with numbers worked
 * out by hand. A test builds a scene, runs a frame so that the engine has it up, then asks for the
 * list. In the 360 x 640 window one pixel is three canvas units, so expected positions are a third
 * of the scene's. The PNG test needs no engine and feeds ReadPngSize a real file and broken ones.
 */
#include "app/web/display_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "platform/testing/engine_fixture.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"

namespace minihub {
namespace {

class DisplayListTest : public EngineTest {
 protected:
  // Each call makes a new builder, so nothing it keeps about pictures passes from one list to the
  // next. Json::parse throws on malformed output, which fails the test as well.
  Json Build(double width = 360, double height = 640) {
    DisplayListBuilder builder(engine().contentDir());
    return Json::parse(builder.Build(engine(), ScreenFrame::Fit(width, height), width, height));
  }
  // Static, so that the tests' captureless lambdas can call it.
  static SpriteRef SpriteAt(const std::string& path) {
    return std::make_shared<Sprite>(Sprite{"", path, 0, 0});
  }
};

TEST_F(DisplayListTest, WidgetsBecomeFillsSpritesAndLaidOutTextInDrawingOrder) {
  BuildScene([](Scene& scene) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.transform().localPosition = {540, 960, 0};
    // A green button: 192 x 128 pixels, sliced 40 from each side, tinted.
    canvas.AddComponent<Image>([](Image& i) {
      i.sprite = SpriteAt("sprites/button_green.png");
      i.border = {40, 40, 40, 40};
      i.size = {600, 300};
      i.color = {0.5f, 1, 1, 0.8f};
    });
    // Added before the rounded image but with depth 2 against its 1, so it has to come last in the
    // list.
    canvas.AddComponent<Label>([](Label& l) {
      l.text = "3000";
      l.size = {120, 120};
      l.depth = 2;
      l.outlineColor = {0, 0, 0, 1};
    });
    canvas.AddComponent<Image>([](Image& i) {
      i.shape = ImageShape::RoundedRect;
      i.depth = 1;
      i.SetFillAmount(0.25f);
      i.fillMethod = FillMethod::Radial;
    });
  });
  Frames(1);
  Json list = Build();
  EXPECT_EQ(list["screen"], Json::array({0, 0, 360, 640}));
  const Json& items = list["items"];
  ASSERT_EQ(items.size(), 4u) << items.dump();
  EXPECT_TRUE(items[0].contains("fill")) << "the screen's ground first";

  const Json& button = items[1];
  EXPECT_EQ(button["sprite"], "sprites/button_green.png");
  // The centre (540, 960) is pixel (180, 320) and 600 x 300 units are 200 x 100 pixels: left 180 -
  // 100 = 80, top 320 - 50 = 270.
  EXPECT_EQ(button["at"], Json::array({80, 270, 200, 100}));
  ASSERT_EQ(button["patches"].size(), 9u);
  // 40 sprite pixels at a third of a pixel per unit: corners of 13 pixels on whole pixels.
  EXPECT_EQ(button["patches"][0], Json::array({0, 0, 40, 40, 80, 270, 13, 13}));
  EXPECT_EQ(button["tint"], Json::array({0.5, 1, 1}));
  EXPECT_NEAR(button["alpha"].get<double>(), 0.8, 1e-6);

  const Json& sector = items[2];
  EXPECT_TRUE(sector.contains("radius"));
  ASSERT_TRUE(sector["clip"].contains("sector"));
  // Index 4 is the angle where the sector ends: from twelve o'clock, -pi/2, a quarter turn
  // clockwise ends at 0.
  EXPECT_NEAR(sector["clip"]["sector"][4].get<double>(), 0, 1e-6) << "a quarter from twelve";

  const Json& text = items[3];
  ASSERT_EQ(text["text"].size(), 1u) << "a number stays whole";
  EXPECT_EQ(text["text"][0][0], "3000");
  EXPECT_TRUE(text["bold"].get<bool>());
  // The app's bold digits are 1425/2048 em wide: the line's width and left end.
  const double size = text["size"].get<double>(), width = 4 * 1425.0 / 2048 * size;
  EXPECT_NEAR(text["text"][0][3].get<double>(), width, 1e-9);
  EXPECT_LE(width, 40 + 0.5) << "fits its 40 pixels";
  EXPECT_NEAR(text["text"][0][1].get<double>(), 160 + (40 - width) / 2, 1e-6) << "centred";
  EXPECT_TRUE(text.contains("outline"));
}

TEST_F(DisplayListTest, APictureThatCannotBeReadOrLiesOutsideTheContentIsLeftOut) {
  BuildScene([](Scene& scene) {
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Image>([](Image& i) { i.sprite = SpriteAt("../../etc/passwd"); });
    canvas.AddComponent<Image>([](Image& i) { i.sprite = SpriteAt("scenes/menu.json"); });
    canvas.AddComponent<Image>([](Image& i) {  // falls back on its shape
      i.sprite = SpriteAt("sprites/missing.png");
      i.shape = ImageShape::Rect;
    });
  });
  Frames(1);
  Json items = Build()["items"];
  // The ground and the third image's fallback; the first two images add no item.
  ASSERT_EQ(items.size(), 2u) << items.dump();
  EXPECT_TRUE(items[1].contains("fill"));
}

TEST(ReadPngSizeTest, ReadsTheHeaderAndRefusesWhatIsNotAPng) {
  const std::filesystem::path content = std::getenv("MINIHUB_CONTENT");
  std::optional<PictureSize> size = ReadPngSize(content / "sprites/button_green.png");
  ASSERT_TRUE(size);
  EXPECT_EQ(size->width, 192);
  EXPECT_EQ(size->height, 128);
  const std::string dir = testing::TempDir();
  // The length is given because the bytes contain zeros, where a plain C string would end. They
  // run up to the end of the height: width 0, height 16.
  std::string png(
      reinterpret_cast<const char*>("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\0\0\0\0\x10"), 24);
  // The text is longer than 24 bytes, so its content has to be refused, not its length; the
  // 20-byte cut ends before the height.
  for (const std::string& bytes :
       {std::string("not a picture at all, not at all"), png.substr(0, 20), png /* zero width */}) {
    std::ofstream(dir + "/bad.png", std::ios::binary) << bytes;
    EXPECT_FALSE(ReadPngSize(dir + "/bad.png")) << bytes.size();
  }
  EXPECT_FALSE(ReadPngSize(dir + "/none.png"));
}

}  // namespace
}  // namespace minihub
