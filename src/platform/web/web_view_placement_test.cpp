/*
 * Runs PlaceWebView over a table of rooms, margins and slides and compares whole placements, so a
 * wrong margin fails a row as surely as a wrong size. The function needs no engine or view, and a
 * new edge case is one more row.
 */
#include "platform/web/web_view_placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace minihub {

// Stays in minihub itself: gtest finds it by argument-dependent lookup, which does not look into
// the unnamed namespace below, and a failed row would then print as raw bytes.
std::ostream& operator<<(std::ostream& out, const WebViewPlacement& at) {
  return out << "margins " << at.left << " " << at.top << " " << at.right << " " << at.bottom
             << ", view " << at.width << " x " << at.height;
}

namespace {

TEST(PlaceWebViewTest, MarginsSlidesAndTheRoomsEdges) {
  struct Case {
    const char* what;
    WebViewMargins margins;
    Vector2 offset;
    double roomWidth, roomHeight;
    WebViewPlacement expected;
  };
  // Margins and results both run left, top, right, bottom. In the row slid wholly down, 640 high
  // with 0.1 and 0.2 taken off leaves margins of 64 and 128 and a view of 448; the slide of -1
  // adds those 448 to the top, giving 512 and a height of 0.
  const Case cases[] = {
      {"no margins fill the room", {}, {}, 360, 640, {0, 0, 0, 0, 360, 640}},
      {"margins are fractions of the room",
       {0, 0.1f, 0, 0.2f},
       {},
       360,
       640,
       {0, 64, 0, 128, 360, 448}},
      {"a margin is floored to a whole pixel",
       {0.25f, 0, 0.25f, 0},
       {},
       350,
       640,
       {87, 0, 87, 0, 176, 640}},
      {"a float just under a fraction still gives its pixels",
       {0.7f, 0.9f, 0, 0},
       {},
       10,
       640,
       {7, 576, 0, 0, 3, 64}},
      {"a fractional room keeps whole margins",
       {0.5f, 0.1f, 0, 0},
       {},
       337.5,
       600.5,
       {168, 60, 0, 0, 169.5, 540.5}},
      {"sliding right gives up the left",
       {0, 0.1f, 0, 0.2f},
       {0.5f, 0},
       360,
       640,
       {180, 64, 0, 128, 180, 448}},
      {"sliding left gives up the right", {}, {-0.25f, 0}, 360, 640, {0, 0, 90, 0, 270, 640}},
      {"sliding up gives up the bottom", {}, {0, 0.5f}, 360, 640, {0, 0, 0, 320, 360, 320}},
      {"a view slid wholly down is 0 high",
       {0, 0.1f, 0, 0.2f},
       {0, -1},
       360,
       640,
       {0, 512, 0, 128, 360, 0}},
      {"the slide is a fraction of the view, not the room",
       {0.5f, 0, 0, 0},
       {0.5f, 0},
       400,
       640,
       {300, 0, 0, 0, 100, 640}},
      {"margins past the room stay inside it", {1, 0, 1, 0}, {}, 360, 640, {360, 0, 0, 0, 0, 640}},
      {"a slide past the view stays inside the room",
       {},
       {0, -3},
       360,
       640,
       {0, 640, 0, 0, 360, 0}},
      {"an empty room", {0.1f, 0.1f, 0.1f, 0.1f}, {0.5f, 0.5f}, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"a room not laid out yet", {0.1f, 0, 0, 0}, {}, -1, -1, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    WebViewLook look;
    look.margins = c.margins;
    look.offset = c.offset;
    EXPECT_EQ(PlaceWebView(look, c.roomWidth, c.roomHeight), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace minihub
