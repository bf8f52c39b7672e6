/*
 * Works out where and in what order everything on screen is painted, without painting any of it.
 * ScreenFrame maps between window pixels (y down) and design units (y up); ScreenSpace adds what
 * the window shows beyond the design screen, and FillScreen moves or grows laid-out rectangles to
 * suit. DrawList walks the scene tree, handing layer and button look from parent to child, then
 * sorts the result. SlicePatches and BannerParts work from their arguments alone.
 */
#include "platform/ui/draw_list.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/modal_backdrop.h"

namespace minihub {

ScreenFrame ScreenFrame::Fit(double widthPx, double heightPx) {
  ScreenFrame frame;
  // The smaller ratio fits both ways: 768 x 1024 gives min(0.711, 0.533) = 0.533, leaving 96
  // pixels on each side. A negative size ends as scale 0, which ToScreen and ScreenSpace::Of test
  // before dividing.
  frame.scale = std::max(0.0, std::min(widthPx / kWidth, heightPx / kHeight));
  frame.left = (widthPx - kWidth * frame.scale) / 2;
  frame.top = (heightPx - kHeight * frame.scale) / 2;
  return frame;
}

Vector2 ScreenFrame::ToScreen(Vector2 pixel) const {
  if (scale <= 0) return {0, 0};
  // At 768 x 1024 the pixel (96, 0) becomes (0, 1920), the design screen's top-left corner.
  return {static_cast<float>((pixel.x - left) / scale),
          static_cast<float>(kHeight - (pixel.y - top) / scale)};
}

Vector2 ScreenFrame::ToPixels(Vector2 units) const {
  return {static_cast<float>(left + units.x * scale),
          static_cast<float>(top + (kHeight - units.y) * scale)};
}

ScreenSpace ScreenSpace::Of(const ScreenFrame& frame, double widthPx, double heightPx,
                            const EdgeInsets& safePx) {
  ScreenSpace space;
  // A window with no area keeps the defaults: the design screen alone, with no insets.
  if (frame.scale <= 0) return space;
  const double s = frame.scale;
  const double below = heightPx - frame.top - kScreenSize.y * s;  // pixels under the design
  // With y up, the window's bottom edge lies at minus the space under the design: about -208.6
  // units for 390 x 844.
  space.visible = {static_cast<float>(-frame.left / s), static_cast<float>(-below / s),
                   static_cast<float>(widthPx / s), static_cast<float>(heightPx / s)};
  // Negative insets count as none.
  space.safeLeft = static_cast<float>(std::max(0.0, safePx.left) / s);
  space.safeTop = static_cast<float>(std::max(0.0, safePx.top) / s);
  space.safeRight = static_cast<float>(std::max(0.0, safePx.right) / s);
  space.safeBottom = static_cast<float>(std::max(0.0, safePx.bottom) / s);
  return space;
}

ScreenSpace& ScreenSpace::Of(Engine& engine) {
  return engine.services().GetOrCreate<ScreenSpace>();
}

Rect FillScreen(const Rect& r, const ScreenSpace& space) {
  constexpr float W = kScreenSize.x, H = kScreenSize.y;
  const Rect& v = space.visible;
  if (r.x <= 0 && r.y <= 0 && r.x + r.width >= W && r.y + r.height >= H) {
    // Grown about the design screen's centre until it reaches every edge of the window.
    const float cx = W / 2, cy = H / 2;
    // Starting from 1, the rectangle can grow but not shrink. One that covers the design reaches
    // at least 540 units sideways and 960 up and down from the centre, so no divisor here is zero.
    // For 390 x 844, k = 1168.6 / 960 = 1.217, and the full design screen becomes about 1315 units
    // wide.
    float k = 1;
    if (r.x < cx) k = std::max(k, (cx - v.x) / (cx - r.x));
    if (r.x + r.width > cx) k = std::max(k, (v.x + v.width - cx) / (r.x + r.width - cx));
    if (r.y < cy) k = std::max(k, (cy - v.y) / (cy - r.y));
    if (r.y + r.height > cy) k = std::max(k, (v.y + v.height - cy) / (r.y + r.height - cy));
    return {cx + (r.x - cx) * k, cy + (r.y - cy) * k, r.width * k, r.height * k};
  }
  // The whole rectangle has to be inside a band: a title at y 1560 starts below 1700 and stays
  // put.
  const bool top = r.y >= H - kEdgeBand, bottom = r.y + r.height <= kEdgeBand;
  if (!top && !bottom) return r;
  Rect placed = r;
  const bool fullWidth = r.x <= 0 && r.x + r.width >= W;
  if (top) {
    // Shifts by the distance from the design's top to the safe top. With a 47-pixel notch on 390 x
    // 844 that is 208.6 - 130.2 = 78.5 units, so y 1775 becomes about 1853.5.
    placed.y += v.y + v.height - space.safeTop - H;
    if (fullWidth && r.y + r.height >= H) placed.height += space.safeTop;  // under the notch
  } else {
    placed.y += v.y + space.safeBottom;
    // A strip touching the bottom takes back the inset shift and adds it to its height, so its
    // upper edge stays where the shift put it while its lower edge reaches the window's.
    if (fullWidth && r.y <= 0) {
      placed.y -= space.safeBottom;
      placed.height += space.safeBottom;
    }
  }
  // Takes the union of bar and window, so a bar that already overhangs the window is not cut.
  if (fullWidth) {
    placed.x = std::min(r.x, v.x);
    placed.width = std::max(r.x + r.width, v.x + v.width) - placed.x;
  } else if (r.x + r.width <= W / 2) {
    // On a 768 x 1024 window visible.x is -180, so x 40 becomes -140. A bar across the middle
    // matches neither side and keeps its x.
    placed.x += v.x + space.safeLeft;
  } else if (r.x >= W / 2) {
    placed.x += v.x + v.width - space.safeRight - W;
  }
  return placed;
}

PixelRect ToPixels(const ScreenFrame& frame, const Rect& rect) {
  // The upper edge in y-up units is y + height, which becomes the pixel rectangle's y.
  Vector2 topLeft = frame.ToPixels({rect.x, rect.y + rect.height});
  return {topLeft.x, topLeft.y, rect.width * frame.scale, rect.height * frame.scale};
}

namespace {

// The look a button on object gives it and its children, over the look of its parent.
WidgetLook LookOf(const SceneObject& object, const WidgetLook& parent) {
  const Button* button = object.GetComponent<Button>();
  if (button == nullptr || !button->isActiveAndEnabled()) return parent;
  WidgetLook look = parent;
  // Tested before pressed(), so a disabled button is tinted but not scaled, even while held.
  if (!button->colliderEnabled) {
    look.tint = Times(look.tint, button->disabledTint);
  } else if (button->pressed()) {
    look.tint = Times(look.tint, button->pressedTint);
    // Scaled about the button's centre c: p -> k (p - c) + c, then the parent's look.
    Rect r = button->ScreenRect();
    // A pressedScale of zero or less means no scaling, so the button cannot vanish or flip.
    float k = button->pressedScale > 0 ? button->pressedScale : 1;
    Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
    look.scale = parent.scale * k;
    // Under an identity parent, k 0.9 and c.x 540 give offset 54, and 0.9 * 540 + 54 = 540: the
    // centre stays put.
    look.offset = {parent.scale * (1 - k) * c.x + parent.offset.x,
                   parent.scale * (1 - k) * c.y + parent.offset.y};
  }
  return look;
}

}  // namespace

std::vector<DrawnWidget> DrawList(Engine& engine) {
  std::vector<DrawnWidget> widgets;
  std::function<void(const SceneObject&, int, const WidgetLook&)> collect =
      [&](const SceneObject& object, int parentLayer, const WidgetLook& parentLook) {
        // Leaves out the whole subtree, not just this object.
        if (!object.activeInHierarchy()) return;
        int layer = ModalLayer(object, parentLayer);
        WidgetLook look = LookOf(object, parentLook);
        for (Widget* widget : object.GetComponents<Widget>())
          if (widget->isActiveAndEnabled())
            widgets.push_back({widget, WidgetLayer(*widget, layer), look});
        for (const SceneObject* child : object.children()) collect(*child, layer, look);
      };
  for (const SceneObject* root : engine.scenes().AllRoots()) collect(*root, 0, WidgetLook{});
  // The walk adds parents before children and the stable sort keeps that order for equal layer and
  // depth, so a child paints over its parent. Depth only decides within one layer.
  std::stable_sort(widgets.begin(), widgets.end(), [](const DrawnWidget& a, const DrawnWidget& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    return a.widget->depth < b.widget->depth;
  });
  return widgets;
}

std::vector<Widget*> DrawOrder(Engine& engine) {
  std::vector<Widget*> widgets;
  for (const DrawnWidget& drawn : DrawList(engine)) widgets.push_back(drawn.widget);
  return widgets;
}

std::vector<SlicePatch> SlicePatches(double pictureWidth, double pictureHeight,
                                     const SliceBorder& border, double pixelsPerUnit,
                                     const PixelRect& at) {
  const double w = pictureWidth, h = pictureHeight;
  // The left border is served first and the right gets what remains: 10 and 10 on an 8-pixel
  // picture become 8 and 0, so no source size is negative.
  double l = std::min<double>(border.left, w), r = std::min<double>(border.right, w - l);
  double t = std::min<double>(border.top, h), b = std::min<double>(border.bottom, h - t);
  double dl = l * pixelsPerUnit, dr = r * pixelsPerUnit, dt = t * pixelsPerUnit,
         db = b * pixelsPerUnit;
  // Width and height shrink separately. Corners of 20 in a 100 x 30 target keep width 20, but
  // their height is scaled by 30 / 40 to 15.
  if (dl + dr > at.width) {
    double k = at.width / (dl + dr);
    dl *= k;
    dr *= k;
  }
  if (dt + db > at.height) {
    double k = at.height / (dt + db);
    dt *= k;
    db *= k;
  }
  const double sx[3] = {0, l, w - r}, sw[3] = {l, w - l - r, r};
  const double sy[3] = {0, t, h - b}, sh[3] = {t, h - t - b, b};
  // Neighbours share these rounded edges, each patch's size being the difference of two. With at.x
  // 0.4, width 100 and corners of 20, the edges are 0, 20, 80 and 100.
  const double x[4] = {std::round(at.x), std::round(at.x + dl), std::round(at.x + at.width - dr),
                       std::round(at.x + at.width)};
  const double y[4] = {std::round(at.y), std::round(at.y + dt), std::round(at.y + at.height - db),
                       std::round(at.y + at.height)};
  std::vector<SlicePatch> patches;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      SlicePatch patch{{sx[col], sy[row], sw[col], sh[row]},
                       {x[col], y[row], x[col + 1] - x[col], y[row + 1] - y[row]}};
      // Because empty patches are skipped, an index does not tell the row and column: with the
      // middle row gone, patch 3 is the bottom-left corner.
      if (patch.source.width <= 0 || patch.source.height <= 0 || patch.target.width <= 0.01 ||
          patch.target.height <= 0.01)
        continue;
      patches.push_back(patch);
    }
  return patches;
}

// Sets only the text and its style; placing the label over rect is left to the caller.
void BannerPart::StyleLabel(minihub::Label& label) const {
  label.text = text;
  label.fontSize = fontSize;
  label.color = textColor;
  label.bold = bold;
  label.alignment = alignment;
  label.wrap = false;
}

std::vector<BannerPart> BannerParts(const Color& background, const ScreenSpace& space) {
  auto text = [](BannerPart& part, const char* words, float size, const Color& color, bool bold) {
    part.text = words;
    part.fontSize = size;
    part.textColor = color;
    part.bold = bold;
  };
  const Color white{1, 1, 1, 1}, ink{0.16f, 0.1f, 0.32f, 1};
  // The test ad: 960 x 150 units, a 320 x 50 banner on a phone 360 wide.
  constexpr float kAdWidth = 960, kAdLeft = (ScreenFrame::kWidth - kAdWidth) / 2;
  // The order is the paint order: strip, ad body, then what lies on the body.
  std::vector<BannerPart> parts(6);
  parts[0].rect = {0, 0, ScreenFrame::kWidth, kBannerHeight};
  parts[0].fill = background;
  parts[1].rect = {kAdLeft, 0, kAdWidth, kBannerHeight};
  parts[1].fill = {0.16f, 0.52f, 0.98f, 1};
  // The "Ad" mark in the corner, as every banner carries.
  parts[2].rect = {kAdLeft + 12, kBannerHeight - 52, 64, 40};
  parts[2].fill = {1, 0.8f, 0.2f, 1};
  parts[2].cornerRadius = 8;
  text(parts[2], "Ad", 28, ink, true);
  parts[3].rect = {kAdLeft + 100, 70, 560, 64};
  text(parts[3], "Test ad", 52, white, true);
  parts[3].alignment = TextAlignment::Left;
  parts[4].rect = {kAdLeft + 100, 18, 560, 50};
  text(parts[4], "The ad network shows its banners here", 36, {0.88f, 0.94f, 1, 1}, false);
  parts[4].alignment = TextAlignment::Left;
  // Ends 24 units inside the ad's right edge (996 of 1020) and is centred in the strip's height:
  // 31 + 88 + 31 = 150.
  parts[5].rect = {kAdLeft + kAdWidth - 260, 31, 236, 88};
  parts[5].fill = {0.2f, 0.78f, 0.35f, 1};
  // Half the height of 88, which makes the ends round.
  parts[5].cornerRadius = 44;
  text(parts[5], "Open", 44, white, true);
  // The strip is a bar of the bottom edge; the ad keeps its shape on it.
  parts[0].rect = FillScreen(parts[0].rect, space);
  // The ad's parts all move by the same amount. FillScreen would treat each as its own bar and, on
  // a wide window, pull the "Ad" mark left and the button right, away from the ad body.
  for (size_t i = 1; i < parts.size(); ++i) parts[i].rect.y += space.visible.y + space.safeBottom;
  return parts;
}

}  // namespace minihub
