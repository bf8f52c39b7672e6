// ScenePainter: draws the running scene's UI widgets with cairo, for the desktop window.
//
//   ScenePainter painter(engine.contentDir());
//   ScreenFrame frame = ScreenFrame::Fit(widthPx, heightPx);
//   painter.Paint(cr, frame);                     // labels, images, sliders, texture widgets
//   Vector2 units = frame.ToScreen({x, y});       // a mouse point in screen units
//
// The app lays its widgets out on a portrait screen of 1080 x 1920 units (x right, y up); the
// frame scales that to the window, keeping its shape, centred. Widgets draw in DrawOrder: by
// depth, equal depths in hierarchy order, and a shown banner of the simulated ad network on
// top. Sprite pictures are read once per file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/math.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace minihub {

class TextureWidget;

class Engine;
class Widget;

struct ScreenFrame {
  static constexpr float kWidth = 1080, kHeight = 1920;
  double scale = 1, left = 0, top = 0;  // pixels per unit, and where the screen's corner is

  static ScreenFrame Fit(double widthPx, double heightPx);
  Vector2 ToScreen(Vector2 pixel) const;
  Vector2 ToPixels(Vector2 units) const;
};

// The active, enabled widgets of every root (surviving objects first), in drawing order.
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
  // The picture of the video frame a texture widget's render texture shows (".y4m" clips);
  // null when it shows none or it cannot be read.
  cairo_surface_t* ShownVideoFrame(const TextureWidget& widget);
  // The simulated ad network's banner, while shown: a strip along the bottom.
  void PaintBanner(cairo_t* cr, Engine& engine, const ScreenFrame& frame);

  std::filesystem::path contentDir_;
  std::map<std::string, cairo_surface_t*> pictures_;  // null: the file could not be read
  struct ShownFrame {
    int64_t frame = -1;
    cairo_surface_t* picture = nullptr;  // null: the frame could not be read
  };
  std::map<std::string, ShownFrame> videoFrames_;  // the last frame read of each clip
};

}  // namespace minihub
