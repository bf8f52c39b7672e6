// ScenePainter: draws the running scene's UI widgets with cairo, for the desktop window.
//
//   ScenePainter painter(engine.contentDir());
//   ScreenFrame frame = ScreenFrame::Fit(widthPx, heightPx);
//   painter.Paint(cr, frame);                     // labels, images, sliders, texture widgets
//   Vector2 units = frame.ToScreen({x, y});       // a mouse point in screen units
//
// What is drawn where (the order, the buttons' looks, nine-slice patches) comes from
// platform/ui/draw_list.h and the text's lines from platform/ui/text_layout.h, shared with the
// browser's canvas; pango only draws each laid-out line, in the app's font from the content
// folder. A shown banner of the simulated ad network goes on top. Sprite pictures are read once
// per file. Everything drawn comes from the widget models: the painter keeps only the pictures,
// the fonts and shapes it made once to draw them again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/widget.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace minihub {

class TextureWidget;

class Engine;
class Image;
struct SliceBorder;
class Label;

class ScenePainter {
 public:
  explicit ScenePainter(std::filesystem::path contentDir);
  ~ScenePainter();
  ScenePainter(const ScenePainter&) = delete;
  ScenePainter& operator=(const ScenePainter&) = delete;

  void Paint(cairo_t* cr, Engine& engine, const ScreenFrame& frame);

  // The width in pixels (the pen's advance) of a line of text as pango draws it in the app's
  // font at a size (pixels per em): what the text layout's width is checked against.
  double DrawnWidth(const std::string& text, bool bold, double size);

 private:
  cairo_surface_t* Picture(const std::string& contentPath);
  void PaintLabel(cairo_t* cr, const Label& label, const Rect& units, const WidgetLook& look,
                  const ScreenFrame& frame);
  void PaintText(cairo_t* cr, const TextLayout& text);
  void PaintImage(cairo_t* cr, const Image& image, const Rect& units, const WidgetLook& look,
                  const ScreenFrame& frame);
  // The picture of the video frame a texture widget's render texture shows (".y4m" clips);
  // null when it shows none or it cannot be read.
  cairo_surface_t* ShownVideoFrame(const TextureWidget& widget);
  // The simulated ad network's banner, while shown: a strip along the bottom.
  void PaintBanner(cairo_t* cr, Engine& engine, const ScreenFrame& frame);

  // A picture drawn at a size (nine-sliced at a scale, when it has a border), made once and then
  // blended in place each frame; null when the size is out of range.
  cairo_surface_t* Sized(cairo_surface_t* picture, const SliceBorder& border, double pixelsPerUnit,
                         int width, int height);

  // One line of text laid out by pango, made once per text, weight and size: its layout, where
  // its baseline is below the layout's top, and its extents (pango units, from the top-left).
  struct LineShape {
    PangoLayout* layout;
    double baseline;
    double width;
    int inkX, inkY, inkWidth, inkHeight;
  };
  const LineShape& LineOf(const std::string& text, bool bold, double size);

  // A label's outline: its lines' stroke as a coverage mask, made once per text, size and
  // sub-pixel place (stroking glyph outlines is the dearest thing a frame draws), then blended
  // in the outline colour. The mask's corner is at (x, y) from the whole pixel the first line's
  // top-left corner is in; each line is keyed with its top-left corner from there.
  struct OutlineKey {
    std::vector<std::tuple<std::string, double, double>> lines;
    bool bold;
    double size;
    double lineWidth;
    auto operator<=>(const OutlineKey&) const = default;
  };
  struct Outline {
    cairo_surface_t* mask;  // null: nothing to draw
    int x, y;
  };
  const Outline& OutlineOf(OutlineKey key);

  std::filesystem::path contentDir_;
  LabelFonts fonts_;
  PangoContext* text_;  // draws the app's font
  using LineKey = std::tuple<std::string, bool, double>;
  static constexpr size_t kLineLimit = 1024;
  std::map<LineKey, LineShape> lineShapes_;
  struct SizedKey {
    cairo_surface_t* picture;
    int width, height;
    double pixelsPerUnit;  // of the slice borders; 0 without
    auto operator<=>(const SizedKey&) const = default;
  };
  static constexpr size_t kSizedLimit = 512;
  std::map<SizedKey, cairo_surface_t*> sized_;
  static constexpr size_t kOutlineLimit = 512;
  std::map<OutlineKey, Outline> outlines_;
  std::map<std::string, cairo_surface_t*> pictures_;  // null: the file could not be read
  struct ShownFrame {
    int64_t frame = -1;
    cairo_surface_t* picture = nullptr;  // null: the frame could not be read
  };
  std::map<std::string, ShownFrame> videoFrames_;  // the last frame read of each clip
};

}  // namespace minihub
