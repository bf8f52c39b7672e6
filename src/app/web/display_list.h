// The browser's picture of a frame: what the canvas draws, as a display list that the page's
// script paints with the 2D canvas (minihub_web.js). Everything is laid out here, in window
// pixels, from the same rules as the desktop painter (platform/ui/draw_list.h): the order of
// the widgets, the buttons' looks, nine-slice patches and the text's size and lines, measured
// by the canvas itself through `measure`.
//
//   DisplayListBuilder builder(engine.contentDir(), measure);
//   std::string json = builder.Build(engine, ScreenFrame::Fit(width, height));
//
// The list is JSON: {"width", "height", "screen": [x, y, w, h] (the whole canvas: the app fills
// it), "items": [...]}, each item one
// of
//   {"fill": [x, y, w, h], "color": [r, g, b, a], "radius": R, "gradient": [r, g, b, a]}
//   {"sprite": "sprites/coin.png", "at": [x, y, w, h], "patches": [[sx, sy, sw, sh, dx, dy,
//    dw, dh], ...], "tint": [r, g, b], "alpha": A}
//   {"text": [[line, x, y], ...], "font": "bold 24px sans-serif", "size": S, "lineHeight": H,
//    "color": [...], "shadow": [r, g, b, a, dx, dy], "outline": [r, g, b, a, width]}
//   {"fill": ..., "video": "videos/gemswap.y4m", "frame": N, "shade": [r, g, b, a]}  (a frame
//    of a video multiplied by the shade; the fill until the page has the frame)
// with colours 0..1 and an optional "clip" of {"rect": [x, y, w, h]} or {"sector": [cx, cy,
// radius, from, to]} (radians, clockwise from three o'clock) for a partly filled image. A sprite
// without "patches" is stretched over "at".
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/draw_list.h"

namespace minihub {

class Engine;

// A PNG's size in pixels from its header; nullopt for a file that is not a readable PNG.
struct PictureSize {
  int width = 0, height = 0;
};
std::optional<PictureSize> ReadPngSize(const std::filesystem::path& file);

class DisplayListBuilder {
 public:
  // The width in pixels of one line of text in the canvas's font (bold or not) of a size.
  using Measure = std::function<double(std::string_view text, double size, bool bold)>;

  DisplayListBuilder(std::filesystem::path contentDir, Measure measure);

  std::string Build(Engine& engine, const ScreenFrame& frame, double width, double height);

 private:
  std::optional<PictureSize> Picture(const std::string& contentPath);

  std::filesystem::path contentDir_;
  Measure measure_;
  std::map<std::string, std::optional<PictureSize>> pictures_;
};

}  // namespace minihub
