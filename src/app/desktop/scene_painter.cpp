#include "app/desktop/scene_painter.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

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
#include "platform/ui/texture_widget.h"

namespace minihub {

ScenePainter::ScenePainter(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

ScenePainter::~ScenePainter() {
  for (auto& [key, surface] : sized_) cairo_surface_destroy(surface);
  for (auto& [key, shape] : outlines_)
    if (shape.mask) cairo_surface_destroy(shape.mask);
  for (auto& [path, surface] : pictures_)
    if (surface) cairo_surface_destroy(surface);
  for (auto& [path, shown] : videoFrames_)
    if (shown.picture) cairo_surface_destroy(shown.picture);
}

cairo_surface_t* ScenePainter::Picture(const std::string& contentPath) {
  auto found = pictures_.find(contentPath);
  if (found != pictures_.end()) return found->second;
  cairo_surface_t* surface = nullptr;
  std::filesystem::path file = contentDir_ / contentPath;
  GError* error = nullptr;
  GdkTexture* texture = IsInsideFolder(contentDir_, file)
                            ? gdk_texture_new_from_filename(file.c_str(), &error)
                            : nullptr;
  if (texture) {
    int width = gdk_texture_get_width(texture), height = gdk_texture_get_height(texture);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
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
  radius = std::min({radius, at.width / 2, at.height / 2});
  if (radius <= 0.5) {
    cairo_rectangle(cr, at.x, at.y, at.width, at.height);
    return;
  }
  double x = at.x, y = at.y, w = at.width, h = at.height;
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - radius, y + radius, radius, -G_PI / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, G_PI / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, G_PI / 2, G_PI);
  cairo_arc(cr, x + radius, y + radius, radius, G_PI, 3 * G_PI / 2);
  cairo_close_path(cr);
}

// Whether every line of the layout starts where the text allows a break between words: after a
// space, a tab or a line break (or at the very start). Pango breaks a word that does not fit.
bool BreaksOnlyBetweenWords(PangoLayout* layout, const std::string& text) {
  PangoLayoutIter* lines = pango_layout_get_iter(layout);
  bool whole = true;
  do {
    int start = pango_layout_iter_get_index(lines);
    if (start > 0 && start <= static_cast<int>(text.size())) {
      char before = text[start - 1];
      if (before != ' ' && before != '\t' && before != '\n') whole = false;
    }
  } while (whole && pango_layout_iter_next_line(lines));
  pango_layout_iter_free(lines);
  return whole;
}

// The sprite part (sx, sy, sw, sh) of picture drawn over dst.
void PaintPatch(cairo_t* cr, cairo_surface_t* picture, double sx, double sy, double sw, double sh,
                const PixelRect& dst, double alpha) {
  if (sw <= 0 || sh <= 0 || dst.width <= 0.01 || dst.height <= 0.01) return;
  cairo_save(cr);
  cairo_rectangle(cr, dst.x, dst.y, dst.width, dst.height);
  cairo_clip(cr);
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
  RoundedRectPath(cr, at, at.height / 2);
  cairo_set_source_rgba(cr, 0.1, 0.05, 0.25, 0.55 * color.a);
  cairo_fill(cr);
  if (slider.value() <= 0) return;
  double inset = std::min(at.height * 0.15, 6.0);
  PixelRect fill{at.x + inset, at.y + inset, (at.width - 2 * inset) * slider.value(),
                 at.height - 2 * inset};
  RoundedRectPath(cr, fill, fill.height / 2);
  SetColor(cr, color);
  cairo_fill(cr);
}

}  // namespace

void ScenePainter::PaintLabel(cairo_t* cr, const Label& label, const Rect& units,
                              const WidgetLook& look, const ScreenFrame& frame) {
  Color color = Times(label.color, look.tint);
  if (label.text.empty() || color.a <= 0) return;
  PixelRect at = ToPixels(frame, units);
  if (at.width <= 1 || at.height <= 1) return;
  const double pixelsPerUnit = frame.scale * look.scale;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font =
      pango_font_description_from_string(label.bold ? "Sans Bold" : "Sans");
  pango_layout_set_text(layout, label.text.c_str(), -1);
  if (label.wrap) {
    pango_layout_set_width(layout, static_cast<int>(at.width * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  pango_layout_set_alignment(layout, label.alignment == TextAlignment::Left ? PANGO_ALIGN_LEFT
                                     : label.alignment == TextAlignment::Right
                                         ? PANGO_ALIGN_RIGHT
                                         : PANGO_ALIGN_CENTER);
  // Shrinks from the starting size until words stay whole, and, when asked, the text fits.
  PangoRectangle ink{}, logical{};
  double laidOut = 0;
  double size = FitTextSize(label.StartFontSize() * pixelsPerUnit, [&](double size) {
    laidOut = size;
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    bool fits = true;
    if (label.wrap)
      fits = logical.width <= at.width + 0.5 && BreaksOnlyBetweenWords(layout, label.text);
    if (fits && label.shrinkToFit)
      fits = logical.width <= at.width + 0.5 && logical.height <= at.height + 0.5;
    return fits;
  });
  if (size != laidOut) {  // the loop stopped at its floor
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_get_pixel_extents(layout, &ink, &logical);
  }
  pango_font_description_free(font);

  double x = at.x;
  if (!label.wrap) {
    // An unwrapped layout has no width to align in: place it.
    if (label.alignment == TextAlignment::Center) x += (at.width - logical.width) / 2;
    if (label.alignment == TextAlignment::Right) x += at.width - logical.width;
    x -= logical.x;
  }
  double y = at.y;
  if (label.verticalAlignment == TextVerticalAlignment::Middle)
    y += (at.height - logical.height) / 2;
  if (label.verticalAlignment == TextVerticalAlignment::Bottom) y += at.height - logical.height;

  Color shadow = Times(label.shadowColor, look.tint);
  shadow.a *= color.a;
  if (shadow.a > 0) {
    cairo_move_to(cr, x + label.shadowOffset.x * pixelsPerUnit,
                  y - label.shadowOffset.y * pixelsPerUnit);
    SetColor(cr, shadow);
    pango_cairo_show_layout(cr, layout);
  }
  Color outline = Times(label.outlineColor, look.tint);
  outline.a *= color.a;
  if (outline.a > 0 && label.outlineWidth > 0) {
    const double lineWidth = 2 * label.outlineWidth * pixelsPerUnit;
    const double left = std::floor(x), top = std::floor(y);
    OutlineKey key{label.text,
                   label.bold,
                   size,
                   pango_layout_get_width(layout),
                   static_cast<int>(pango_layout_get_alignment(layout)),
                   lineWidth,
                   x - left,
                   y - top};
    const Outline& shape = OutlineOf(layout, std::move(key), ink);
    SetColor(cr, outline);
    if (shape.mask) cairo_mask_surface(cr, shape.mask, left + shape.x, top + shape.y);
  }
  cairo_move_to(cr, x, y);
  SetColor(cr, color);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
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
  if (!picture && image.shape == ImageShape::None) return;
  if (picture && image.preserveAspect) {
    double w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    if (w > 0 && h > 0) {
      double k = std::min(at.width / w, at.height / h);
      at = {at.x + (at.width - w * k) / 2, at.y + (at.height - h * k) / 2, w * k, h * k};
    }
  }
  if (at.width <= 0 || at.height <= 0) return;
  cairo_save(cr);
  if (fill < 1) {
    if (image.fillMethod == FillMethod::Radial) {
      double cx = at.x + at.width / 2, cy = at.y + at.height / 2;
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
    cairo_clip(cr);
    cairo_push_group(cr);
    draw(1);
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, shape);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, color.r, color.g, color.b);
    cairo_mask(cr, shape);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, color.a);
    cairo_pattern_destroy(shape);
  }
  cairo_restore(cr);
}

const ScenePainter::Outline& ScenePainter::OutlineOf(PangoLayout* layout, OutlineKey key,
                                                     const PangoRectangle& ink) {
  auto found = outlines_.find(key);
  if (found != outlines_.end()) return found->second;
  if (outlines_.size() >= kOutlineLimit) {  // counting numbers, a resized window: start again
    for (auto& [k, shape] : outlines_)
      if (shape.mask) cairo_surface_destroy(shape.mask);
    outlines_.clear();
  }
  // The stroke reaches half its width beyond the glyphs' ink, and hinting a pixel more.
  const int margin = static_cast<int>(std::ceil(key.lineWidth / 2)) + 2;
  Outline shape{nullptr, ink.x - margin, ink.y - margin};
  const int width = ink.width + 2 * margin, height = ink.height + 2 * margin;
  if (ink.width > 0 && ink.height > 0 && width <= 8192 && height <= 8192) {
    shape.mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* cr = cairo_create(shape.mask);
    cairo_move_to(cr, key.offsetX - shape.x, key.offsetY - shape.y);
    pango_cairo_layout_path(cr, layout);
    cairo_set_line_width(cr, key.lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_destroy(cr);
  }
  return outlines_.emplace(std::move(key), shape).first->second;
}

cairo_surface_t* ScenePainter::Sized(cairo_surface_t* picture, const SliceBorder& border,
                                     double pixelsPerUnit, int width, int height) {
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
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

void ScenePainter::Paint(cairo_t* cr, Engine& engine, const ScreenFrame& frame) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
  cairo_paint(cr);
  for (const DrawnWidget& drawn : DrawList(engine)) {
    Widget* widget = drawn.widget;
    Rect units = drawn.look.Apply(widget->ScreenRect());
    if (auto* label = dynamic_cast<Label*>(widget)) {
      PaintLabel(cr, *label, units, drawn.look, frame);
    } else if (auto* image = dynamic_cast<Image*>(widget)) {
      PaintImage(cr, *image, units, drawn.look, frame);
    } else if (auto* backdrop = dynamic_cast<ModalBackdrop*>(widget)) {
      SetColor(cr, Times(backdrop->color, drawn.look.tint));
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

cairo_surface_t* ScenePainter::ShownVideoFrame(const TextureWidget& widget) {
  auto* render = dynamic_cast<const RenderTexture*>(widget.texture.get());
  if (render == nullptr || render->shownClipPath().empty()) return nullptr;
  const std::string& contentPath = render->shownClipPath();
  const int64_t frame = render->shownFrame();
  ShownFrame& shown = videoFrames_[contentPath];
  if (shown.frame == frame) return shown.picture;
  if (shown.picture) cairo_surface_destroy(shown.picture);
  std::string error;
  shown.picture = ReadY4mFrame(contentDir_ / contentPath, frame, error);
  if (!shown.picture && shown.frame == -1)
    Log::Warning("Desktop: " + contentPath + " shows no pictures (" + error + ")");
  shown.frame = frame;
  return shown.picture;
}

void ScenePainter::PaintBanner(cairo_t* cr, Engine& engine, const ScreenFrame& frame) {
  SimulatedAdNetwork* ads = engine.services().Get<SimulatedAdNetwork>();
  if (!ads || !ads->bannerCreated() || !ads->bannerVisible()) return;
  const ScreenSpace* space = engine.services().Get<ScreenSpace>();
  for (const BannerPart& part : BannerParts(ads->bannerColor(), space ? *space : ScreenSpace{})) {
    if (part.fill.a > 0) {
      RoundedRectPath(cr, ToPixels(frame, part.rect), part.cornerRadius * frame.scale);
      SetColor(cr, part.fill);
      cairo_fill(cr);
    }
    if (part.text.empty()) continue;
    Label label;
    part.StyleLabel(label);
    PaintLabel(cr, label, part.rect, WidgetLook{}, frame);
  }
}

}  // namespace minihub
