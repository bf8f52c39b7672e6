// ScenePainter: draws the running scene's UI widgets with cairo, for the desktop window.
//
//   ScenePainter painter(engine.contentDir());
//   ScreenFrame frame = ScreenFrame::Fit(widthPx, heightPx);
//   painter.Paint(cr, frame);                     // labels, images, sliders, texture widgets
//   Vector2 units = frame.ToScreen({x, y});       // a mouse point in screen units
//
// What is drawn where (the order, the buttons' looks, nine-slice patches, text sizes) comes
// from platform/ui/draw_list.h, shared with the browser's canvas; a shown banner of the
// simulated ad network goes on top. Sprite pictures are read once per file. Everything drawn
// comes from the widget models: the painter keeps only the pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/widget.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoRectangle PangoRectangle;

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

 private:
  cairo_surface_t* Picture(const std::string& contentPath);
  void PaintLabel(cairo_t* cr, const Label& label, const Rect& units, const WidgetLook& look,
                  const ScreenFrame& frame);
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

  // A label's outline: its stroke as a coverage mask, made once per text, size and sub-pixel
  // offset (stroking glyph outlines is the dearest thing a frame draws), then blended in the
  // outline colour. The mask's corner is at (x, y) from the whole pixel the text starts in.
  struct OutlineKey {
    std::string text;
    bool bold;
    double size;
    int wrapWidth;  // Pango units; -1 unwrapped
    int alignment;
    double lineWidth;
    double offsetX, offsetY;  // of the text's origin within its pixel
    auto operator<=>(const OutlineKey&) const = default;
  };
  struct Outline {
    cairo_surface_t* mask;  // null: nothing to draw
    int x, y;
  };
  const Outline& OutlineOf(PangoLayout* layout, OutlineKey key, const PangoRectangle& ink);

  std::filesystem::path contentDir_;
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
