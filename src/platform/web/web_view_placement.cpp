#include "platform/web/web_view_placement.h"

#include <algorithm>
#include <cmath>

namespace minihub {

namespace {

// A fraction of a size in whole pixels, rounded down. The fractions are floats: 0.7f is a
// little under 0.7, and 0.7 of 10 pixels is still 7, not 6.
double Pixels(float fraction, double size) {
  constexpr double kSlack = 1e-4;
  return std::floor(static_cast<double>(fraction) * size + kSlack);
}

// Margins on two opposite sides of a room of `size`, kept inside it: neither below 0, and the
// two together at most the room.
void KeepInside(double& low, double& high, double size) {
  low = std::clamp(low, 0.0, size);
  high = std::clamp(high, 0.0, size - low);
}

}  // namespace

WebViewPlacement PlaceWebView(const WebViewLook& look, double roomWidth, double roomHeight) {
  roomWidth = std::max(0.0, roomWidth);
  roomHeight = std::max(0.0, roomHeight);
  const WebViewMargins& m = look.margins;
  WebViewPlacement at;
  at.left = Pixels(m.left, roomWidth);
  at.right = Pixels(m.right, roomWidth);
  at.top = Pixels(m.top, roomHeight);
  at.bottom = Pixels(m.bottom, roomHeight);
  KeepInside(at.left, at.right, roomWidth);
  KeepInside(at.top, at.bottom, roomHeight);
  // The slide is a fraction of the view's own size; the y offset is up, so a view sliding up
  // gives up room at its bottom.
  const double viewWidth = roomWidth - at.left - at.right;
  const double viewHeight = roomHeight - at.top - at.bottom;
  const Vector2& offset = look.offset;
  if (offset.x > 0) at.left += Pixels(offset.x, viewWidth);
  if (offset.x < 0) at.right += Pixels(-offset.x, viewWidth);
  if (offset.y > 0) at.bottom += Pixels(offset.y, viewHeight);
  if (offset.y < 0) at.top += Pixels(-offset.y, viewHeight);
  KeepInside(at.left, at.right, roomWidth);
  KeepInside(at.top, at.bottom, roomHeight);
  at.width = std::max(0.0, roomWidth - at.left - at.right);
  at.height = std::max(0.0, roomHeight - at.top - at.bottom);
  return at;
}

}  // namespace minihub
