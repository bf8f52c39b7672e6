// Where a web view sits in the room its host gives it (the phone's screen, in the host's
// pixels): the one rule of the desktop window's WebKit view and the browser's iframe.
//
//   WebViewPlacement at = PlaceWebView(look, roomWidth, roomHeight);
//   // margins at.left, at.top, at.right, at.bottom; the view is at.width x at.height
//
// The look's margins are fractions of the room, each floored to whole pixels; a running slide
// (its offset, in view sizes) moves the view by that fraction of its own size and gives up room
// on the side it slides away from. The view never leaves the room: margins stay between 0 and
// the room's size, and a view slid wholly away is 0 pixels wide or high. A room may be a
// fractional number of pixels (CSS pixels at any zoom): the margins are whole, the view's size
// is what is left.
#pragma once

#include "platform/web/web_view_backend.h"

namespace minihub {

struct WebViewPlacement {
  double left = 0, top = 0, right = 0, bottom = 0;  // whole pixels
  double width = 0, height = 0;                     // the room less the margins
  friend bool operator==(const WebViewPlacement&, const WebViewPlacement&) = default;
};

WebViewPlacement PlaceWebView(const WebViewLook& look, double roomWidth, double roomHeight);

}  // namespace minihub
