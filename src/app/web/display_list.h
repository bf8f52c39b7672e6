// The browser's picture of a frame: what the canvas draws, as a display list that the page's
// script paints with the 2D canvas (minihub_web.js). Everything is laid out here, in window
// pixels, from the same rules as the desktop painter (platform/ui/draw_list.h): the order of
// the widgets, the buttons' looks, nine-slice patches and the text's size and lines
// (platform/ui/text_layout.h, in the app's font that the page draws with too).
//
//   DisplayListBuilder builder(engine.contentDir());
//   std::string json = builder.Build(engine, ScreenFrame::Fit(width, height));
//
// The list is JSON: {"width", "height", "screen": [x, y, w, h] (the whole canvas: the app fills
// it), "items": [...]}, each item one
// of
//   {"fill": [x, y, w, h], "color": [r, g, b, a], "radius": R, "gradient": [r, g, b, a]}
//   {"sprite": "sprites/coin.png", "at": [x, y, w, h], "patches": [[sx, sy, sw, sh, dx, dy,
//    dw, dh], ...], "tint": [r, g, b], "alpha": A}
//   {"text": [[line, x, baseline, width], ...], "size": S, "bold": B, "color": [...],
//    "shadow": [r, g, b, a, dx, dy], "outline": [r, g, b, a, width]}  (each line drawn in the
//    app's font, LabelFonts, of S pixels, with its left end at x on its baseline)
//   {"fill": ..., "video": "videos/gemswap.y4m", "frame": N, "shade": [r, g, b, a]}  (a frame
//    of a video multiplied by the shade; the fill until the page has the frame)
// with colours 0..1 and an optional "clip" of {"rect": [x, y, w, h]} or {"sector": [cx, cy,
// radius, from, to]} (radians, clockwise from three o'clock) for a partly filled image. A sprite
// without "patches" is stretched over "at".
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/ui/draw_list.h"
#include "platform/ui/text_layout.h"

namespace minihub {

class Engine;

// A PNG's size in pixels from its header; nullopt for a file that is not a readable PNG.
struct PictureSize {
  int width = 0, height = 0;
};
std::optional<PictureSize> ReadPngSize(const std::filesystem::path& file);

class DisplayListBuilder {
 public:
  explicit DisplayListBuilder(std::filesystem::path contentDir);

  std::string Build(Engine& engine, const ScreenFrame& frame, double width, double height);
  // Every label of the loaded scenes laid out in frame, shown or not (LayOutEveryLabel), as
  // JSON: [{"path", "size", "bold", "lines": [[line, x, baseline, width], ...]}, ...]; the
  // page's check that its canvas draws each line at the width laid out.
  std::string TextBoxes(Engine& engine, const ScreenFrame& frame) const;

 private:
  std::optional<PictureSize> Picture(const std::string& contentPath);

  std::filesystem::path contentDir_;
  LabelFonts fonts_;
  std::map<std::string, std::optional<PictureSize>> pictures_;
};

}  // namespace minihub
