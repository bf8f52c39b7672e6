/*
 * Turns one frame of an uncompressed clip into a cairo surface that the caller must destroy. The
 * header comes first, because picture size and layout fix how many bytes a frame record takes;
 * frame n is then reached with a single seek instead of a scan. Each call opens the file anew and
 * keeps nothing afterwards. The checks that set `error` come before the surface is created, so
 * those early returns have none to release.
 */
#include "app/desktop/y4m_frames.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <vector>

namespace minihub {

namespace {

struct Layout {
  int width = 0;
  int height = 0;
  bool mono = false;
};

// Words with other letters, such as the frame rate, are skipped, and of a repeated word the last
// counts.
bool ParseHeader(const std::string& line, Layout& layout, std::string& error) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  if (word != "YUV4MPEG2") {
    error = "not a y4m file";
    return false;
  }
  // A header without a C word is taken as 4:2:0.
  std::string colour = "420";
  while (words >> word) {
    if (word[0] == 'W') layout.width = std::atoi(word.c_str() + 1);
    if (word[0] == 'H') layout.height = std::atoi(word.c_str() + 1);
    if (word[0] == 'C') colour = word.substr(1);
  }
  layout.mono = colour == "mono";
  if (!layout.mono && colour.rfind("420", 0) != 0) {
    error = "colour layout C" + colour + " is not shown";
    return false;
  }
  // atoi gives 0 for a word that is no number, so a malformed size ends here too. The cap bounds
  // the buffer allocated later: 8192 x 8192 in 4:2:0 is about 100 MB.
  if (layout.width <= 0 || layout.height <= 0 || layout.width > 8192 || layout.height > 8192) {
    error = "no usable picture size";
    return false;
  }
  return true;
}

uint8_t Clamp(double v) {
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

cairo_surface_t* ReadY4mFrame(const std::filesystem::path& file, int64_t frame,
                              std::string& error) {
  std::ifstream in(file, std::ios::binary);
  std::string header;
  if (!in || !std::getline(in, header)) {
    error = "cannot be read";
    return nullptr;
  }
  Layout layout;
  if (!ParseHeader(header, layout, error)) return nullptr;
  const int64_t w = layout.width, h = layout.height;
  // Chroma planes have half the size rounded up, so an odd edge still has samples: a 3x3 picture
  // takes 9 + 2 * (2 * 2) = 17 bytes.
  const int64_t cw = (w + 1) / 2, ch = (h + 1) / 2;
  const int64_t planes = layout.mono ? w * h : w * h + 2 * cw * ch;
  static constexpr char kFrame[] = "FRAME\n";
  const int64_t record = static_cast<int64_t>(sizeof kFrame - 1) + planes;
  if (frame < 0) {
    error = "no frame " + std::to_string(frame);
    return nullptr;
  }
  // The 1 is the newline that getline dropped. With a 24-byte header and a 2x2 4:2:0 picture, a
  // record is 6 + 6 = 12 bytes and frame 1 starts at 24 + 1 + 12 = 37.
  in.seekg(static_cast<std::streamoff>(header.size() + 1 + frame * record));
  char mark[sizeof kFrame - 1];
  std::vector<uint8_t> data(static_cast<size_t>(planes));
  // Seeking past the end shows up only when reading. Comparing the marker also catches an offset
  // that missed a record's start.
  if (!in.read(mark, sizeof mark) || std::string(mark, sizeof mark) != kFrame ||
      !in.read(reinterpret_cast<char*>(data.data()), planes)) {
    error = "no frame " + std::to_string(frame);
    return nullptr;
  }

  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, layout.width, layout.height);
  const int stride = cairo_image_surface_get_stride(surface);
  unsigned char* pixels = cairo_image_surface_get_data(surface);
  const uint8_t* ys = data.data();
  const uint8_t* us = ys + w * h;
  const uint8_t* vs = us + cw * ch;
  for (int64_t y = 0; y < h; y++) {
    auto* row = reinterpret_cast<uint32_t*>(pixels + y * stride);
    for (int64_t x = 0; x < w; x++) {
      // Full-range BT.601, as "C420jpeg" files are; close enough for a preview otherwise.
      const double luma = ys[y * w + x];
      // Each 2x2 block of pixels shares one chroma sample, stored around 128. Zero for mono leaves
      // red, green and blue equal to the luma.
      const double u = layout.mono ? 0 : us[(y / 2) * cw + x / 2] - 128.0;
      const double v = layout.mono ? 0 : vs[(y / 2) * cw + x / 2] - 128.0;
      const uint32_t r = Clamp(luma + 1.402 * v);
      const uint32_t g = Clamp(luma - 0.344136 * u - 0.714136 * v);
      const uint32_t b = Clamp(luma + 1.772 * u);
      row[x] = (r << 16) | (g << 8) | b;
    }
  }
  // Cairo has to be told that its pixels were written directly.
  cairo_surface_mark_dirty(surface);
  return surface;
}

}  // namespace minihub
