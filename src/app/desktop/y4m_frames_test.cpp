/*
 * Writes tiny clips into a temporary folder, reads them back through ReadY4mFrame and checks the
 * outcome through cairo. One test compares the pixels of good frames; the other walks a table of
 * clips that must give null with an exact message. Each returned surface belongs to the caller, so
 * the tests destroy it.
 */
#include "app/desktop/y4m_frames.h"
#include "platform/testing/temp_dir.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace minihub {
namespace {

namespace fs = std::filesystem;

class Y4mFramesTest : public ::testing::Test {
 protected:
  // A 2x2 4:2:0 clip whose frames are given as (Y, U, V) of one flat colour each.
  fs::path Write(const std::string& header, std::initializer_list<std::array<uint8_t, 3>> frames,
                 const std::string& frameMark = "FRAME\n") {
    // Every call reuses this one name, so a second Write in a test replaces the first clip.
    fs::path file = dir_ / "clip.y4m";
    std::ofstream out(file, std::ios::binary);
    out << header << "\n";
    for (const auto& [y, u, v] : frames) {
      // With the default mark a frame takes 12 bytes: 6 for the mark, 4 for Y and 1 each for U and
      // V.
      out << frameMark;
      for (int i = 0; i < 4; i++) out.put(static_cast<char>(y));
      out.put(static_cast<char>(u));
      out.put(static_cast<char>(v));
    }
    return file;
  }

  static uint32_t Pixel(cairo_surface_t* surface, int x, int y) {
    // The stride is in bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels.
    auto* row = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface) +
                                            y * cairo_image_surface_get_stride(surface));
    // Drops the top byte, leaving 0xRRGGBB.
    return row[x] & 0xffffff;
  }

  TempDir temp_{"y4m"};
  // Initialised from temp_, so it must stay declared after it.
  fs::path dir_ = temp_.Path();
};

TEST_F(Y4mFramesTest, ReadsTheAskedFrameAsRgb) {
  // Grey, then pure red in full-range BT.601 (Y 76, U 85, V 255).
  fs::path file = Write("YUV4MPEG2 W2 H2 F10:1 Ip A1:1 C420jpeg", {{128, 128, 128}, {76, 85, 255}});
  std::string error;
  cairo_surface_t* grey = ReadY4mFrame(file, 0, error);
  ASSERT_NE(grey, nullptr) << error;
  EXPECT_EQ(cairo_image_surface_get_width(grey), 2);
  EXPECT_EQ(Pixel(grey, 1, 1), 0x808080u);
  cairo_surface_destroy(grey);

  cairo_surface_t* red = ReadY4mFrame(file, 1, error);
  ASSERT_NE(red, nullptr) << error;
  const uint32_t pixel = Pixel(red, 0, 0);
  // The conversion gives about 254, 0, 0 here, so rounding needs some tolerance.
  EXPECT_GE(pixel >> 16, 250u);
  EXPECT_LE((pixel >> 8) & 0xff, 5u);
  EXPECT_LE(pixel & 0xff, 5u);
  cairo_surface_destroy(red);
}

TEST_F(Y4mFramesTest, WhatCannotBeShownReadsAsNullWithAReason) {
  struct Case {
    std::string header;
    int64_t frame;
    std::string frameMark;
    std::string error;
  } cases[] = {
      {"YUV4MPEG2 W2 H2 C420jpeg", 1, "FRAME\n", "no frame 1"},
      {"YUV4MPEG2 W2 H2 C420jpeg", -1, "FRAME\n", "no frame -1"},
      {"YUV4MPEG2 W2 H2 C444", 0, "FRAME\n", "colour layout C444 is not shown"},
      {"YUV4MPEG2 W0 H2", 0, "FRAME\n", "no usable picture size"},
      {"RIFF W2 H2", 0, "FRAME\n", "not a y4m file"},
      // Frames with parameters have no fixed offsets.
      {"YUV4MPEG2 W2 H2", 0, "FRAME Ixyz\n", "no frame 0"},
  };
  for (const Case& c : cases) {
    fs::path file = Write(c.header, {{1, 2, 3}}, c.frameMark);
    // Fresh for each case, so a message left by the previous one cannot satisfy the check.
    std::string error;
    EXPECT_EQ(ReadY4mFrame(file, c.frame, error), nullptr) << c.header;
    EXPECT_EQ(error, c.error) << c.header;
  }
  std::string error;
  EXPECT_EQ(ReadY4mFrame(dir_ / "missing.y4m", 0, error), nullptr);
  EXPECT_EQ(error, "cannot be read");
}

}  // namespace
}  // namespace minihub
