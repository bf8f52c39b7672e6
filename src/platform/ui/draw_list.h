// What a painter draws and where, apart from how it draws it: the order of the widgets, the
// pressed / disabled look of buttons, the screen's place in the window and how the app fills a
// screen of any shape and the nine-slice patches of a sprite (a label's text: text_layout.h).
// The desktop painter (cairo + pango) and the browser's canvas both draw from these, so they
// look the same.
//
//   ScreenFrame frame = ScreenFrame::Fit(widthPx, heightPx);
//   for (const DrawnWidget& drawn : DrawList(engine)) ...     // in drawing order
//   Vector2 units = frame.ToScreen({x, y});                  // a pointer point in screen units
//
// The app lays its widgets out on a portrait screen of 1080 x 1920 units (x right, y up); the
// frame scales that to the window, keeping its shape, centred. A window of another shape shows
// more than that screen: ScreenSpace says how much, and FillScreen where each widget goes. Widgets
// draw in DrawOrder: by modal layer (an open dialog's widgets above the rest), then depth, equal
// depths in hierarchy order. A pressed button's object draws scaled and tinted, a disabled one
// greyed.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/label.h"
#include "platform/ui/widget.h"

namespace minihub {

class Engine;
class Label;
struct SliceBorder;

struct ScreenFrame {
  static constexpr float kWidth = kScreenSize.x, kHeight = kScreenSize.y;
  double scale = 1, left = 0, top = 0;  // pixels per unit, and where the screen's corner is

  static ScreenFrame Fit(double widthPx, double heightPx);
  Vector2 ToScreen(Vector2 pixel) const;
  Vector2 ToPixels(Vector2 units) const;
};

// Pixels of a window's edges that the system covers (a notch, a status or gesture bar).
struct EdgeInsets {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// What a window shows, in screen units: the whole window (`visible`, around the design screen
// of kWidth x kHeight at 0, 0) and its safe area's insets. Hosts set it for their engine on
// every resize (ScreenSpace::Of(engine) = ScreenSpace::Of(frame, w, h, insets)); an engine
// without one shows the design screen alone, as the headless app does.
struct ScreenSpace {
  Rect visible{0, 0, kScreenSize.x, kScreenSize.y};
  float safeLeft = 0, safeTop = 0, safeRight = 0, safeBottom = 0;

  static ScreenSpace Of(const ScreenFrame& frame, double widthPx, double heightPx,
                        const EdgeInsets& safePx = {});
  // The engine's, created on first use.
  static ScreenSpace& Of(Engine& engine);
  friend bool operator==(const ScreenSpace&, const ScreenSpace&) = default;
};

// The screen-fill rule: where a rectangle laid out on the design screen shows in `space`.
// - One that covers the design screen (a background, a dialog's backdrop) grows, keeping its
//   shape, about the screen's centre until it covers the whole window.
// - One that lies wholly in the top or bottom band (kEdgeBand units) is a bar: it moves with
//   that edge of the safe area; one wholly in the left or right half of the band moves with
//   that side too, and one as wide as the design screen stretches to the window's width and
//   over the safe area to the window's edge.
// - Everything else (the carousel, the dialogs) stays centred.
inline constexpr float kEdgeBand = 220;
Rect FillScreen(const Rect& design, const ScreenSpace& space);

// A rectangle in window pixels: top-left corner, y down.
struct PixelRect {
  double x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// A rectangle of screen units in the window's pixels.
PixelRect ToPixels(const ScreenFrame& frame, const Rect& rect);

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

inline Color Times(const Color& a, const Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// One of the nine parts of a sliced sprite: the part of the picture (sprite pixels, y down) and
// where it goes (window pixels).
struct SlicePatch {
  PixelRect source, target;
};

// The nine patches of a picture of pictureWidth x pictureHeight drawn over `at`, sliced by
// border (sprite pixels) whose drawn size is the border times pixelsPerUnit. Corners shrink
// together where the rectangle is smaller than two of them; patch edges lie on whole pixels, so
// that neighbours meet without a seam. Empty patches are left out.
std::vector<SlicePatch> SlicePatches(double pictureWidth, double pictureHeight,
                                     const SliceBorder& border, double pixelsPerUnit,
                                     const PixelRect& at);

// The simulated ad network's banner while it is shown: a strip of the banner's background colour
// along the bottom of the window (over its safe area), with the network's test ad centred on it
// as a phone shows a 320 x 50 banner, just above the safe area. Each part is a rectangle of screen
// units, filled (corner radius in units), with its text drawn over it when it has some. Painters
// draw the parts in order.
struct BannerPart {
  Rect rect;
  Color fill{0, 0, 0, 0};
  float cornerRadius = 0;
  // Its text, drawn over rect when not empty, in a label that StyleLabel sets up.
  std::string text;
  float fontSize = 0;
  Color textColor{1, 1, 1, 1};
  bool bold = true;
  TextAlignment alignment = TextAlignment::Center;

  void StyleLabel(minihub::Label& label) const;
};
inline constexpr float kBannerHeight = 150;
std::vector<BannerPart> BannerParts(const Color& background, const ScreenSpace& space = {});

}  // namespace minihub
