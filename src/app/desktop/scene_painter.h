// ScenePainter: draws the running scene's UI widgets with cairo, for the desktop window.
//
//   ScenePainter painter(engine.contentDir());
//   ScreenFrame frame = ScreenFrame::Fit(widthPx, heightPx);
//   painter.Paint(cr, frame);                     // labels, images, sliders, texture widgets
//   Vector2 units = frame.ToScreen({x, y});       // a mouse point in screen units
//
// The app lays its widgets out on a portrait screen of 1080 x 1920 units (x right, y up); the
// frame scales that to the window, keeping its shape, centred. Widgets draw in DrawOrder: by
// modal layer (an open dialog's widgets above the rest), then depth, equal depths in hierarchy
// order, and a shown banner of the simulated ad network on top. A pressed button's object draws
// scaled and tinted, a disabled one greyed (DrawList says how). Sprite pictures are read once
// per file. Everything drawn comes from the widget models: the painter keeps only the pictures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/widget.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace minihub {

class TextureWidget;

class Engine;
class Image;
struct SliceBorder;
class Label;

struct ScreenFrame {
  static constexpr float kWidth = kScreenSize.x, kHeight = kScreenSize.y;
  double scale = 1, left = 0, top = 0;  // pixels per unit, and where the screen's corner is

  static ScreenFrame Fit(double widthPx, double heightPx);
  Vector2 ToScreen(Vector2 pixel) const;
  Vector2 ToPixels(Vector2 units) const;
};

// How a widget draws this frame: the pressed or disabled look of the buttons on its object and
// its ancestors, as a scale and offset of its rectangle (in screen units) and a tint.
struct WidgetLook {
  float scale = 1;
  Vector2 offset;
  Color tint{1, 1, 1, 1};
  Rect Apply(const Rect& r) const {
    return {scale * r.x + offset.x, scale * r.y + offset.y, scale * r.width, scale * r.height};
  }
};

struct DrawnWidget {
  Widget* widget = nullptr;
  int layer = 0;  // its modal layer (see WidgetLayer)
  WidgetLook look;
};

// The active, enabled widgets of every root (surviving objects first), in drawing order, each
// with its layer and look.
std::vector<DrawnWidget> DrawList(Engine& engine);
// The same widgets alone.
std::vector<Widget*> DrawOrder(Engine& engine);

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

  std::filesystem::path contentDir_;
  struct SizedKey {
    cairo_surface_t* picture;
    int width, height;
    double pixelsPerUnit;  // of the slice borders; 0 without
    auto operator<=>(const SizedKey&) const = default;
  };
  static constexpr size_t kSizedLimit = 512;
  std::map<SizedKey, cairo_surface_t*> sized_;
  std::map<std::string, cairo_surface_t*> pictures_;  // null: the file could not be read
  struct ShownFrame {
    int64_t frame = -1;
    cairo_surface_t* picture = nullptr;  // null: the frame could not be read
  };
  std::map<std::string, ShownFrame> videoFrames_;  // the last frame read of each clip
};

}  // namespace minihub
