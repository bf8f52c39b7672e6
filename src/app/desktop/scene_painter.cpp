#include "app/desktop/scene_painter.h"

#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <functional>

#include "app/desktop/y4m_frames.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/media/render_texture.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_slider.h"
#include "platform/ui/texture_widget.h"
#include "platform/web/asset_url.h"

namespace minihub {

ScreenFrame ScreenFrame::Fit(double widthPx, double heightPx) {
  ScreenFrame frame;
  frame.scale = std::max(0.0, std::min(widthPx / kWidth, heightPx / kHeight));
  frame.left = (widthPx - kWidth * frame.scale) / 2;
  frame.top = (heightPx - kHeight * frame.scale) / 2;
  return frame;
}

Vector2 ScreenFrame::ToScreen(Vector2 pixel) const {
  if (scale <= 0) return {0, 0};
  return {static_cast<float>((pixel.x - left) / scale),
          static_cast<float>(kHeight - (pixel.y - top) / scale)};
}

Vector2 ScreenFrame::ToPixels(Vector2 units) const {
  return {static_cast<float>(left + units.x * scale),
          static_cast<float>(top + (kHeight - units.y) * scale)};
}

std::vector<Widget*> DrawOrder(Engine& engine) {
  std::vector<Widget*> widgets;
  std::function<void(const SceneObject&)> collect = [&](const SceneObject& object) {
    if (!object.activeInHierarchy()) return;
    for (Widget* widget : object.GetComponents<Widget>())
      if (widget->isActiveAndEnabled()) widgets.push_back(widget);
    for (const SceneObject* child : object.children()) collect(*child);
  };
  for (const SceneObject* root : engine.scenes().AllRoots()) collect(*root);
  std::stable_sort(widgets.begin(), widgets.end(),
                   [](const Widget* a, const Widget* b) { return a->depth < b->depth; });
  return widgets;
}

ScenePainter::ScenePainter(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

ScenePainter::~ScenePainter() {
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

struct PixelRect {
  double x, y, width, height;
};

PixelRect ToPixels(const ScreenFrame& frame, const Rect& rect) {
  Vector2 topLeft = frame.ToPixels({rect.x, rect.y + rect.height});
  return {topLeft.x, topLeft.y, rect.width * frame.scale, rect.height * frame.scale};
}

void SetColor(cairo_t* cr, const Color& color, double alpha) {
  cairo_set_source_rgba(cr, color.r, color.g, color.b, alpha);
}

// Text centred in the rectangle, its size following the rectangle's height in units.
void PaintText(cairo_t* cr, const std::string& text, const Color& color, float heightUnits,
               const PixelRect& at, const ScreenFrame& frame) {
  if (text.empty() || color.a <= 0) return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("Sans Bold");
  double fontUnits = std::min(heightUnits * 0.6, 72.0);
  pango_font_description_set_absolute_size(font, fontUnits * frame.scale * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_width(layout, static_cast<int>(at.width * PANGO_SCALE));
  pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  pango_layout_set_text(layout, text.c_str(), -1);
  int textWidth = 0, textHeight = 0;
  pango_layout_get_pixel_size(layout, &textWidth, &textHeight);
  SetColor(cr, color, color.a);
  cairo_move_to(cr, at.x, at.y + (at.height - textHeight) / 2);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
}

// The sprite stretched over the rectangle, multiplied by the tint, its left `fill` part shown.
void PaintPicture(cairo_t* cr, cairo_surface_t* picture, const Color& tint, float fill,
                  const PixelRect& at) {
  int width = cairo_image_surface_get_width(picture),
      height = cairo_image_surface_get_height(picture);
  if (width <= 0 || height <= 0 || at.width <= 0 || at.height <= 0) return;
  cairo_save(cr);
  cairo_rectangle(cr, at.x, at.y, at.width * fill, at.height);
  cairo_clip(cr);
  cairo_push_group(cr);
  cairo_translate(cr, at.x, at.y);
  cairo_scale(cr, at.width / width, at.height / height);
  cairo_set_source_surface(cr, picture, 0, 0);
  cairo_paint(cr);
  if (tint.r < 1 || tint.g < 1 || tint.b < 1) {
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    cairo_mask_surface(cr, picture, 0, 0);
  }
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, tint.a);
  cairo_restore(cr);
}

// A render texture shows its video frame's picture, or its clear colour; a clip without
// readable pictures shows as a placeholder tone.
void PaintTexture(cairo_t* cr, const TextureWidget& widget, const PixelRect& at,
                  cairo_surface_t* videoFrame) {
  if (videoFrame != nullptr) {
    PaintPicture(cr, videoFrame, widget.color, 1, at);
    return;
  }
  Color color{0.1f, 0.1f, 0.1f, 1};
  if (auto* render = dynamic_cast<const RenderTexture*>(widget.texture.get())) {
    color = render->shownClip().empty() ? render->clearColor() : Color{0.2f, 0.2f, 0.35f, 1};
  }
  cairo_rectangle(cr, at.x, at.y, at.width, at.height);
  cairo_set_source_rgba(cr, color.r * widget.color.r, color.g * widget.color.g,
                        color.b * widget.color.b, color.a * widget.color.a);
  cairo_fill(cr);
}

}  // namespace

void ScenePainter::Paint(cairo_t* cr, Engine& engine, const ScreenFrame& frame) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.16);
  cairo_paint(cr);
  cairo_rectangle(cr, frame.left, frame.top, ScreenFrame::kWidth * frame.scale,
                  ScreenFrame::kHeight * frame.scale);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, 0.2, 0.22, 0.3);
  cairo_paint(cr);
  for (Widget* widget : DrawOrder(engine)) {
    PixelRect at = ToPixels(frame, widget->ScreenRect());
    if (auto* label = dynamic_cast<Label*>(widget)) {
      PaintText(cr, label->text, label->color, label->size.y, at, frame);
    } else if (auto* image = dynamic_cast<Image*>(widget)) {
      if (image->color.a <= 0) continue;
      cairo_surface_t* picture = image->sprite ? Picture(image->sprite->path) : nullptr;
      if (picture) {
        PaintPicture(cr, picture, image->color, image->fillAmount(), at);
      } else {
        cairo_rectangle(cr, at.x, at.y, at.width * image->fillAmount(), at.height);
        SetColor(cr, image->color, image->color.a);
        cairo_fill(cr);
      }
    } else if (auto* slider = dynamic_cast<ProgressSlider*>(widget)) {
      cairo_rectangle(cr, at.x, at.y, at.width, at.height);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.4 * slider->color.a);
      cairo_fill(cr);
      cairo_rectangle(cr, at.x, at.y, at.width * slider->value(), at.height);
      SetColor(cr, slider->color, slider->color.a);
      cairo_fill(cr);
    } else if (auto* texture = dynamic_cast<TextureWidget*>(widget)) {
      PaintTexture(cr, *texture, at, ShownVideoFrame(*texture));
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
  constexpr float kBannerHeight = 150;
  PixelRect at = ToPixels(frame, Rect{0, 0, ScreenFrame::kWidth, kBannerHeight});
  Color color = ads->bannerColor();
  cairo_rectangle(cr, at.x, at.y, at.width, at.height);
  cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
  cairo_fill(cr);
  Color ink = color.r + color.g + color.b > 1.5f ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
  PaintText(cr, "Ad", ink, kBannerHeight * 0.6f, at, frame);
}

}  // namespace minihub
