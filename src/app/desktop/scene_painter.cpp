/*
 * Draws one frame of the scene into a cairo context, with Pango for text, and keeps the costly
 * intermediate results between frames. Paint walks the draw list, hands each widget to the painter
 * for its type and puts the ad banner on top. Pictures go from Picture (the decoded file) to Sized
 * (a copy at drawn size), text from LineOf (a shaped line) to OutlineOf (a stroked mask), and
 * video comes through ShownVideoFrame. The caches own their surfaces and layouts; callers borrow
 * the pointers and must not free them. Sized copies are keyed by the picture's address, so a
 * decoded picture has to stay in pictures_ as long as copies of it exist.
 */
#include "app/desktop/scene_painter.h"

#include <fontconfig/fontconfig.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/desktop/y4m_frames.h"
#include "platform/assets/asset_url.h"
#include "platform/assets/render_texture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/modal_backdrop.h"
#include "platform/ui/progress_slider.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/texture_widget.h"

namespace minihub {

namespace {

// A pango context that draws the app's font (LabelFonts) from the content folder, beside the
// system's fonts for the characters it lacks, at exactly the advances the layout measured: no
// metrics hinting and no rounding of glyph positions to whole pixels.
PangoContext* AppTextContext(const std::filesystem::path& contentDir) {
  // This is a new configuration, not the process-wide one, so the added fonts do not reach other
  // text in the process. The font map takes its own reference, which is why ours is dropped right
  // after the handover.
  FcConfig* config = FcInitLoadConfigAndFonts();
  for (const char* path : {LabelFonts::kRegularPath, LabelFonts::kBoldPath}) {
    const std::filesystem::path file = contentDir / path;
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
      Log::Warning("Desktop: cannot add the font " + file.string() + "; labels use Sans");
  }
  // Only a fontconfig-based map accepts the configuration, so the FreeType kind is asked for
  // first. If cairo lacks it and the default map is of another kind, the added files go unused.
  PangoFontMap* fonts = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
  if (fonts == nullptr) fonts = pango_cairo_font_map_new();
  if (PANGO_IS_FC_FONT_MAP(fonts)) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fonts), config);
  FcConfigDestroy(config);
  // The context keeps the map alive, so the local reference can go.
  PangoContext* context = pango_font_map_create_context(fonts);
  g_object_unref(fonts);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

}  // namespace

// fonts_ and text_ are built from the contentDir_ member, since the parameter has been moved from;
// the class must therefore declare contentDir_ before both.
ScenePainter::ScenePainter(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)), fonts_(contentDir_), text_(AppTextContext(contentDir_)) {}

// Entries of outlines_, pictures_ and videoFrames_ may hold null for something that could not be
// drawn, hence the checks; sized_ stores only surfaces that were created.
ScenePainter::~ScenePainter() {
  for (auto& [key, shape] : lineShapes_) g_object_unref(shape.layout);
  g_object_unref(text_);
  for (auto& [key, surface] : sized_) cairo_surface_destroy(surface);
  for (auto& [key, shape] : outlines_)
    if (shape.mask) cairo_surface_destroy(shape.mask);
  for (auto& [path, surface] : pictures_)
    if (surface) cairo_surface_destroy(surface);
  for (auto& [path, shown] : videoFrames_)
    if (shown.picture) cairo_surface_destroy(shown.picture);
}

// Decodes a content file once and answers from pictures_ afterwards. A failure is stored as null,
// so a missing file is logged once and not opened again on every frame.
cairo_surface_t* ScenePainter::Picture(const std::string& contentPath) {
  auto found = pictures_.find(contentPath);
  if (found != pictures_.end()) return found->second;
  cairo_surface_t* surface = nullptr;
  std::filesystem::path file = contentDir_ / contentPath;
  GError* error = nullptr;
  // A path that leaves the content folder is not opened at all; error then stays null and the
  // warning carries no reason.
  GdkTexture* texture = IsInsideFolder(contentDir_, file)
                            ? gdk_texture_new_from_filename(file.c_str(), &error)
                            : nullptr;
  if (texture) {
    int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // cairo needs a flush before its pixels are written directly and mark_dirty after, or it may
    // go on using stale contents.
    cairo_surface_flush(surface);
    // GDK's default download layout is cairo's premultiplied ARGB32.
    gdk_texture_download(texture, cairo_image_surface_get_data(surface),
                         cairo_image_surface_get_stride(surface));
    cairo_surface_mark_dirty(surface);
    g_object_unref(texture);
  } else {
    Log::Warning("Desktop: cannot draw the picture " + contentPath +
                 (error ? std::string(": ") + error->message : std::string()));
  }
  if (error) g_error_free(error);
  pictures_[contentPath] = surface;
  return surface;
}

namespace {

void SetColor(cairo_t* cr, const Color& color) {
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
}

void RoundedRectPath(cairo_t* cr, const PixelRect& at, double radius) {
  // Two corners on one side cannot overlap: a 100 x 40 rectangle asked for radius 30 gets 20,
  // which makes its short ends half circles. A result of half a pixel or less is drawn as a plain
  // rectangle.
  radius = std::min({radius, at.width / 2, at.height / 2});
  if (radius <= 0.5) {
    cairo_rectangle(cr, at.x, at.y, at.width, at.height);
    return;
  }
  double x = at.x, y = at.y, w = at.width, h = at.height;
  // Without a new sub-path, cairo would join the first arc to any current point with a line. The
  // arcs run clockwise from the top right corner, and cairo adds the straight edges between them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -G_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, G_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, G_PI / 2, G_PI);
  cairo_arc(cr, x + radius, y + radius, radius, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

// The sprite part (sx, sy, sw, sh) of picture drawn over dst.
void PaintPatch(cairo_t* cr, cairo_surface_t* picture, double sx, double sy, double sw, double sh,
                const PixelRect& dst, double alpha) {
  if (sw <= 0 || sh <= 0 || dst.width <= 0.01 || dst.height <= 0.01) return;
  cairo_save(cr);
  // The PAD mode below repeats the picture's edge pixels without end, so this clip is what keeps
  // the patch inside dst. PAD in turn stops the filter from mixing in transparent pixels at the
  // picture's rim.
  cairo_rectangle(cr, dst.x, dst.y, dst.width, dst.height);
  cairo_clip(cr);
  // A part at sx 30, 10 wide, drawn at dst.x 100, 40 wide, is scaled by 4, and source pixel 30
  // lands on (30 - 30) * 4 + 100 = 100. The source is set after the transforms because cairo ties
  // a pattern to the matrix in force at that moment.
  cairo_translate(cr, dst.x, dst.y);
  cairo_scale(cr, dst.width / sw, dst.height / sh);
  cairo_set_source_surface(cr, picture, -sx, -sy);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
  if (alpha >= 1) {
    cairo_paint(cr);
  } else {
    cairo_paint_with_alpha(cr, alpha);
  }
  cairo_restore(cr);
}

// The picture over at, nine-sliced by border (sprite pixels) whose drawn size is border times
// pixelsPerUnit (see SlicePatches).
void PaintSliced(cairo_t* cr, cairo_surface_t* picture, const SliceBorder& border,
                 double pixelsPerUnit, const PixelRect& at, double alpha) {
  for (const SlicePatch& patch :
       SlicePatches(cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture),
                    border, pixelsPerUnit, at)) {
    PaintPatch(cr, picture, patch.source.x, patch.source.y, patch.source.width, patch.source.height,
               patch.target, alpha);
  }
}

// A render texture shows its video frame's picture, or its clear colour; a clip without
// readable pictures shows as a placeholder tone.
void PaintTexture(cairo_t* cr, const TextureWidget& widget, const PixelRect& at, const Color& tint,
                  cairo_surface_t* videoFrame) {
  Color shade = Times(widget.color, tint);
  if (videoFrame != nullptr) {
    int w = cairo_image_surface_get_width(videoFrame),
        h = cairo_image_surface_get_height(videoFrame);
    // The group keeps the multiply to the video frame alone; done straight on the canvas it would
    // also darken what is already painted below. The alpha is applied once, when the finished
    // group is blended.
    cairo_push_group(cr);
    PaintPatch(cr, videoFrame, 0, 0, w, h, at, 1);
    if (shade.r < 1 || shade.g < 1 || shade.b < 1) {
      cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
      cairo_rectangle(cr, at.x, at.y, at.width, at.height);
      cairo_set_source_rgb(cr, shade.r, shade.g, shade.b);
      cairo_fill(cr);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, shade.a);
    return;
  }
  // Without a video picture there are three cases: dark grey for a texture that is no
  // RenderTexture, its clear colour when no clip is shown, and a bluish tone when a clip is named
  // but has no picture to give.
  Color color{0.1f, 0.1f, 0.1f, 1};
  if (auto* render = dynamic_cast<const RenderTexture*>(widget.texture.get())) {
    color = render->shownClip().empty() ? render->clearColor() : Color{0.2f, 0.2f, 0.35f, 1};
  }
  cairo_rectangle(cr, at.x, at.y, at.width, at.height);
  SetColor(cr, Times(color, shade));
  cairo_fill(cr);
}

void PaintSlider(cairo_t* cr, const ProgressSlider& slider, const PixelRect& at,
                 const Color& tint) {
  Color color = Times(slider.color, tint);
  // The track is a fixed dark tone that follows only the slider's alpha; its colour goes to the
  // filled part.
  RoundedRectPath(cr, at, at.height / 2);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.25, 0.55 * color.a);
  cairo_fill(cr);
  if (slider.value() <= 0) return;
  // The gap round the fill grows with the height up to 6 pixels: 20 high gives 3, while 60 high
  // would give 9 and gets 6. For a slider 200 wide and 20 high at value 0.5, the fill is (200 - 6)
  // * 0.5 = 97 wide.
  double inset = std::min(at.height * 0.15, 6.0);
  PixelRect fill{at.x + inset, at.y + inset, (at.width - 2 * inset) * slider.value(),
                 at.height - 2 * inset};
  RoundedRectPath(cr, fill, fill.height / 2);
  SetColor(cr, color);
  cairo_fill(cr);
}

}  // namespace

// Takes the rectangle in screen units: LayOutLabel gets the frame and returns pixel positions, so
// callers must not pass units through ToPixels first.
void ScenePainter::PaintLabel(cairo_t* cr, const Label& label, const Rect& units,
                              const WidgetLook& look, const ScreenFrame& frame) {
  if (std::optional<TextLayout> text = LayOutLabel(label, units, look, frame, fonts_))
    PaintText(cr, *text);
}

// Paints in three layers, shadow, outline and fill, and each has to cover all lines before the
// next starts. Otherwise a later line's shadow or outline could fall over an earlier line's
// letters.
void ScenePainter::PaintText(cairo_t* cr, const TextLayout& text) {
  // Each line as pango draws it, its top-left corner where its baseline falls on the layout's.
  struct Placed {
    const LineShape* shape;
    double x, top;
  };
  std::vector<Placed> lines;
  lines.reserve(text.lines.size());
  for (const TextLine& line : text.lines) {
    if (line.text.empty()) continue;
    const LineShape& shape = LineOf(line.text, text.bold, text.fontSize);
    // Pango places a layout by its top-left corner while the text layout gives baselines: a line
    // with its baseline at 50, whose shape has its baseline 18 below the top, starts at 32.
    lines.push_back({&shape, line.x, line.baseline - shape.baseline});
  }
  if (lines.empty()) return;
  if (text.shadowColor.a > 0) {
    SetColor(cr, text.shadowColor);
    for (const Placed& line : lines) {
      cairo_move_to(cr, line.x + text.shadowX, line.top + text.shadowY);
      pango_cairo_show_layout(cr, line.shape->layout);
    }
  }
  if (text.outlineWidth > 0) {
    // Positions in the key are relative to the whole pixel the first line starts in, so text that
    // moves by whole pixels finds its mask again. A line at x 12.25 and the same line at 40.25
    // both give 0.25. The fraction stays in the key because it changes the mask's edge pixels.
    const double left = std::floor(lines[0].x), top = std::floor(lines[0].top);
    OutlineKey key{{}, text.bold, text.fontSize, text.outlineWidth};
    for (const Placed& line : lines)
      key.lines.emplace_back(pango_layout_get_text(line.shape->layout), line.x - left,
                             line.top - top);
    const Outline& shape = OutlineOf(std::move(key));
    SetColor(cr, text.outlineColor);
    // The mask holds coverage only and takes the current colour here, so a change of outline
    // colour needs no new mask. Its x and y are offsets from left and top and can be negative.
    if (shape.mask) cairo_mask_surface(cr, shape.mask, left + shape.x, top + shape.y);
  }
  // The outline is stroked along the middle of the letters' edges, so the fill comes last to cover
  // its inner half.
  SetColor(cr, text.color);
  for (const Placed& line : lines) {
    cairo_move_to(cr, line.x, line.top);
    pango_cairo_show_layout(cr, line.shape->layout);
  }
}

void ScenePainter::PaintImage(cairo_t* cr, const Image& image, const Rect& units,
                              const WidgetLook& look, const ScreenFrame& frame) {
  Color color = Times(image.color, look.tint);
  if (color.a <= 0) return;
  float fill = image.fillAmount();
  if (fill <= 0) return;
  PixelRect at = ToPixels(frame, units);
  const double pixelsPerUnit = frame.scale * look.scale;
  cairo_surface_t* picture = image.sprite ? Picture(image.sprite->path) : nullptr;
  // A sprite that cannot be loaded falls back to the image's shape; with neither, nothing is
  // drawn.
  if (!picture && image.shape == ImageShape::None) return;
  if (picture && image.preserveAspect) {
    double w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    if (w > 0 && h > 0) {
      // The smaller ratio makes the whole picture fit, and the rest is split evenly: a 200 x 100
      // picture in a 100 x 100 rectangle gets k = 0.5 and is drawn 100 x 50, 25 pixels down.
      double k = std::min(at.width / w, at.height / h);
      at = {at.x + (at.width - w * k) / 2, at.y + (at.height - h * k) / 2, w * k, h * k};
    }
  }
  if (at.width <= 0 || at.height <= 0) return;
  cairo_save(cr);
  // A partial fill only clips, so the picture or shape below keeps its full size and is uncovered
  // rather than squeezed.
  if (fill < 1) {
    if (image.fillMethod == FillMethod::Radial) {
      double cx = at.x + at.width / 2, cy = at.y + at.height / 2;
      // The full diagonal is longer than the distance from the centre to any corner, so the
      // wedge's curved edge never shows. The wedge starts at the top and runs clockwise: a fill of
      // 0.25 spans -90 to 0 degrees, the upper right quarter.
      double radius = std::hypot(at.width, at.height);
      cairo_move_to(cr, cx, cy);
      cairo_arc(cr, cx, cy, radius, -G_PI / 2, -G_PI / 2 + 2 * G_PI * fill);
      cairo_close_path(cr);
    } else {
      cairo_rectangle(cr, at.x, at.y, at.width * fill, at.height);
    }
    cairo_clip(cr);
  }
  if (!picture) {
    if (image.shape == ImageShape::RoundedRect) {
      RoundedRectPath(cr, at, image.cornerRadius * pixelsPerUnit);
    } else {
      cairo_rectangle(cr, at.x, at.y, at.width, at.height);
    }
    // A gradient colour with zero alpha means a flat fill. Otherwise the gradient runs from the
    // image's colour at the top to this one, whose alpha is also multiplied by the image's own, so
    // fading the image fades both ends.
    Color bottom = Times(image.gradientColor, look.tint);
    if (bottom.a > 0) {
      cairo_pattern_t* gradient = cairo_pattern_create_linear(0, at.y, 0, at.y + at.height);
      cairo_pattern_add_color_stop_rgba(gradient, 0, color.r, color.g, color.b, color.a);
      cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b,
                                        bottom.a * image.color.a);
      cairo_set_source(cr, gradient);
      cairo_fill(cr);
      cairo_pattern_destroy(gradient);
    } else {
      SetColor(cr, color);
      cairo_fill(cr);
    }
    cairo_restore(cr);
    return;
  }
  // The picture as drawn at this size, made once: each frame then only blends it in place.
  PixelRect whole{std::round(at.x), std::round(at.y), std::round(at.width), std::round(at.height)};
  // Whole-pixel position and size let the copy be blended without resampling. Sized returns null
  // for a side that rounds to 0 or exceeds 4096; draw then scales the picture directly into the
  // unrounded rectangle.
  cairo_surface_t* sized = Sized(picture, image.border, pixelsPerUnit,
                                 static_cast<int>(whole.width), static_cast<int>(whole.height));
  auto draw = [&](double alpha) {
    if (sized != nullptr) {
      cairo_set_source_surface(cr, sized, whole.x, whole.y);
      if (alpha >= 1) {
        cairo_paint(cr);
      } else {
        cairo_paint_with_alpha(cr, alpha);
      }
    } else if (image.border.any()) {
      PaintSliced(cr, picture, image.border, pixelsPerUnit, at, alpha);
    } else {
      PaintPatch(cr, picture, 0, 0, cairo_image_surface_get_width(picture),
                 cairo_image_surface_get_height(picture), at, alpha);
    }
  };
  if (color.r >= 1 && color.g >= 1 && color.b >= 1) {
    draw(color.a);  // untinted: straight onto the screen
  } else {
    // Tinted: the picture multiplied by the tint where the picture is, then blended. A group is
    // as large as the clip, so the clip first comes down to the picture (whole pixels, a pixel
    // beyond both rectangles the picture is drawn into, so nothing of it is cut).
    cairo_rectangle(cr, std::floor(std::min(at.x, whole.x)) - 1,
                    std::floor(std::min(at.y, whole.y)) - 1,
                    std::ceil(std::max(at.width, whole.width)) + 3,
                    std::ceil(std::max(at.height, whole.height)) + 3);
    // For x 10.4 and width 20.4, the rounded rectangle starts at 10 and is 20 wide. The clip
    // starts at 9 and is 21 + 3 = 24 wide, ending at 33, past the picture's end at 30.8.
    cairo_clip(cr);
    cairo_push_group(cr);
    draw(1);
    // The drawn picture becomes a pattern that is used twice, as the source and then as the mask,
    // and is released after the last use.
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, shape);
    cairo_paint(cr);
    // Multiplying over empty pixels would leave the plain tint there, so the colour goes through
    // the picture's own alpha as a mask.
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
    cairo_mask(cr, shape);
    cairo_pop_group_to_source(cr);
    // The tint's alpha waits until here; draw(1) and the opaque multiply leave it out, so it
    // counts only once.
    cairo_paint_with_alpha(cr, color.a);
    cairo_pattern_destroy(shape);
  }
  cairo_restore(cr);
}

// Shapes a line of text once per text, weight and size and answers from lineShapes_ afterwards.
// The entry owns its layout.
const ScenePainter::LineShape& ScenePainter::LineOf(const std::string& text, bool bold,
                                                    double size) {
  LineKey key{text, bold, size};
  auto found = lineShapes_.find(key);
  if (found != lineShapes_.end()) return found->second;
  if (lineShapes_.size() >= kLineLimit) {  // counting numbers, a resized window: start again
    for (auto& [k, shape] : lineShapes_) g_object_unref(shape.layout);
    lineShapes_.clear();
  }
  PangoLayout* layout = pango_layout_new(text_);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, LabelFonts::kFamily);
  pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  // An absolute size is in device units, not points, so the display's resolution does not change
  // it. Pango counts in 1/1024 units: size 20 becomes 20480.
  pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  // The length is passed in bytes, as Pango expects, not in characters.
  pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
  PangoRectangle ink{}, logical{};
  pango_layout_get_extents(layout, &ink, &logical);
  // Baseline and width are converted to pixels here, while the four ink values stay in Pango
  // units; OutlineOf divides those by PANGO_SCALE itself.
  LineShape shape{layout,
                  static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE,
                  static_cast<double>(logical.width) / PANGO_SCALE,
                  ink.x,
                  ink.y,
                  ink.width,
                  ink.height};
  return lineShapes_.emplace(std::move(key), shape).first->second;
}

// Gives the logical width, which includes the advance of spaces, not the width of the ink.
// Measuring also leaves the shaped line in the cache for painting.
double ScenePainter::DrawnWidth(const std::string& text, bool bold, double size) {
  return LineOf(text, bold, size).width;
}

// Returns the stroked outline of a block of lines as one alpha mask, with its offset from the
// key's origin. Colour is not part of the key. A block without ink is cached too, with a null
// mask.
const ScenePainter::Outline& ScenePainter::OutlineOf(OutlineKey key) {
  auto found = outlines_.find(key);
  if (found != outlines_.end()) return found->second;
  if (outlines_.size() >= kOutlineLimit) {  // counting numbers, a resized window: start again
    for (auto& [k, shape] : outlines_)
      if (shape.mask) cairo_surface_destroy(shape.mask);
    outlines_.clear();
  }
  // The lines' ink, from the whole pixel the first line starts in; the stroke reaches half its
  // width beyond it, and hinting a pixel more.
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  std::vector<const LineShape*> shapes;
  for (const auto& [text, x, y] : key.lines) {
    const LineShape& line = LineOf(text, key.bold, key.size);
    // Blank lines are added as well, before the ink check, because the drawing loop pairs
    // shapes[i] with key.lines[i] by index.
    shapes.push_back(&line);
    if (line.inkWidth <= 0 || line.inkHeight <= 0) continue;
    const double k = 1.0 / PANGO_SCALE;
    x0 = std::min(x0, x + line.inkX * k);
    y0 = std::min(y0, y + line.inkY * k);
    x1 = std::max(x1, x + (line.inkX + line.inkWidth) * k);
    y1 = std::max(y1, y + (line.inkY + line.inkHeight) * k);
  }
  // A line width of 5 gives ceil(2.5) + 2 = 5 pixels on each side. With ink from 0.3 to 50.2, the
  // mask then starts at -5 and is 51 + 5 + 5 = 61 wide.
  const int margin = static_cast<int>(std::ceil(key.lineWidth / 2)) + 2;
  Outline shape{nullptr, 0, 0};
  if (x1 > x0 && y1 > y0) {
    shape.x = static_cast<int>(std::floor(x0)) - margin;
    shape.y = static_cast<int>(std::floor(y0)) - margin;
    const int width = static_cast<int>(std::ceil(x1)) + margin - shape.x;
    const int height = static_cast<int>(std::ceil(y1)) + margin - shape.y;
    // A larger mask is not made; the null mask is cached and PaintText leaves the outline out.
    if (width <= 8192 && height <= 8192) {
      shape.mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
      cairo_t* cr = cairo_create(shape.mask);
      for (size_t i = 0; i < shapes.size(); ++i) {
        cairo_move_to(cr, std::get<1>(key.lines[i]) - shape.x, std::get<2>(key.lines[i]) - shape.y);
        // This only adds the glyphs' contours to the path. The single stroke after the loop covers
        // all lines at once, and its round joins keep sharp corners from growing spikes.
        pango_cairo_layout_path(cr, shapes[i]->layout);
      }
      cairo_set_line_width(cr, key.lineWidth);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      cairo_stroke(cr);
      cairo_destroy(cr);
    }
  }
  return outlines_.emplace(std::move(key), shape).first->second;
}

// Returns the picture drawn at exactly this pixel size, cached in sized_. Tint and alpha are left
// to the caller, so a fading or recoloured image keeps using the same copy.
cairo_surface_t* ScenePainter::Sized(cairo_surface_t* picture, const SliceBorder& border,
                                     double pixelsPerUnit, int width, int height) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
  // Without a border the result depends on the pixel size alone, so the scale is stored as 0 and
  // images at different scales share a copy. With a border the scale sets how thick the drawn
  // edges are and has to be in the key.
  SizedKey key{picture, width, height, border.any() ? pixelsPerUnit : 0};
  auto found = sized_.find(key);
  if (found != sized_.end()) return found->second;
  if (sized_.size() >= kSizedLimit) {  // a window resized many times: start again
    for (auto& [k, surface] : sized_) cairo_surface_destroy(surface);
    sized_.clear();
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  PixelRect local{0, 0, static_cast<double>(width), static_cast<double>(height)};
  if (border.any()) {
    PaintSliced(cr, picture, border, pixelsPerUnit, local, 1);
  } else {
    // The scale comes before the source is set, because the pattern takes over the matrix of that
    // moment. A 200 pixel wide picture in a 50 pixel copy is scaled by 0.25.
    cairo_scale(cr, width / static_cast<double>(cairo_image_surface_get_width(picture)),
                height / static_cast<double>(cairo_image_surface_get_height(picture)));
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);  // once, so the best
    cairo_paint(cr);
  }
  cairo_destroy(cr);
  sized_[key] = surface;
  return surface;
}

// Paints the background, then the widgets in DrawList's order, so later ones cover earlier ones,
// and the banner last. The save and restore hand the context back with its state unchanged.
void ScenePainter::Paint(cairo_t* cr, Engine& engine, const ScreenFrame& frame) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
  cairo_paint(cr);
  for (const DrawnWidget& drawn : DrawList(engine)) {
    Widget* widget = drawn.widget;
    Rect units = drawn.look.Apply(widget->ScreenRect());
    // The first matching type wins, so a type derived from another in this chain has to be tested
    // before its base. A widget of none of these types draws nothing here.
    if (auto* label = dynamic_cast<Label*>(widget)) {
      PaintLabel(cr, *label, units, drawn.look, frame);
    } else if (auto* image = dynamic_cast<Image*>(widget)) {
      PaintImage(cr, *image, units, drawn.look, frame);
    } else if (auto* backdrop = dynamic_cast<ModalBackdrop*>(widget)) {
      SetColor(cr, Times(backdrop->color, drawn.look.tint));
      // The backdrop ignores its rectangle and fills everything the current clip allows, dimming
      // all that was painted before it.
      cairo_paint(cr);
    } else if (auto* slider = dynamic_cast<ProgressSlider*>(widget)) {
      PaintSlider(cr, *slider, ToPixels(frame, units), drawn.look.tint);
    } else if (auto* texture = dynamic_cast<TextureWidget*>(widget)) {
      PaintTexture(cr, *texture, ToPixels(frame, units), drawn.look.tint,
                   ShownVideoFrame(*texture));
    }
  }
  PaintBanner(cr, engine, frame);
  cairo_restore(cr);
}

// Returns the picture of the frame a render texture is showing, or null when it shows no clip
// file. The pointer holds until the same clip is asked for another frame, which destroys it, so it
// has to be drawn before the next lookup.
cairo_surface_t* ScenePainter::ShownVideoFrame(const TextureWidget& widget) {
  auto* render = dynamic_cast<const RenderTexture*>(widget.texture.get());
  if (render == nullptr || render->shownClipPath().empty()) return nullptr;
  const std::string& contentPath = render->shownClipPath();
  const int64_t frame = render->shownFrame();
  ShownFrame& shown = videoFrames_[contentPath];
  // While the clip stays on one frame, repeated paints reuse the picture and do not read the file.
  if (shown.frame == frame) return shown.picture;
  if (shown.picture) cairo_surface_destroy(shown.picture);
  std::string error;
  shown.picture = ReadY4mFrame(contentDir_ / contentPath, frame, error);
  // Only a failure while the stored frame is still -1 is logged, so a clip that cannot be read
  // does not repeat the warning for each new frame.
  if (!shown.picture && shown.frame == -1)
    Log::Warning("Desktop: " + contentPath + " shows no pictures (" + error + ")");
  // The frame number is stored after a failed read too, so the same frame is not tried again on
  // every paint.
  shown.frame = frame;
  return shown.picture;
}

// Draws the simulated network's banner from its parts, in order, each fill before its own text.
// Nothing is drawn when the network is not registered or its banner is not created or is hidden.
void ScenePainter::PaintBanner(cairo_t* cr, Engine& engine, const ScreenFrame& frame) {
  SimulatedAdNetwork* ads = engine.services().Get<SimulatedAdNetwork>();
  if (!ads || !ads->bannerCreated() || !ads->bannerVisible()) return;
  const ScreenSpace* space = engine.services().Get<ScreenSpace>();
  for (const BannerPart& part : BannerParts(ads->bannerColor(), space ? *space : ScreenSpace{})) {
    if (part.fill.a > 0) {
      // Part rectangles and corner radii are in screen units, so both are brought to pixels with
      // the frame.
      RoundedRectPath(cr, ToPixels(frame, part.rect), part.cornerRadius * frame.scale);
      SetColor(cr, part.fill);
      cairo_fill(cr);
    }
    if (part.text.empty()) continue;
    // A temporary label styled by the part sends banner text through the same layout, shadow and
    // outline steps as the scene's labels.
    Label label;
    part.StyleLabel(label);
    PaintLabel(cr, label, part.rect, WidgetLook{}, frame);
  }
}

}  // namespace minihub
