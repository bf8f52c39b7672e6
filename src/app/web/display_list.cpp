/*
 * Turns the engine's widgets into a JSON display list in canvas pixels, which the page then draws.
 * Build walks the widgets in DrawList order, picks a drawing by each one's dynamic type and
 * appends items through a Painter, so the order of the items is the order of painting: background
 * first, ad banner last. Picture sizes come from the PNG headers and are kept between frames,
 * because aspect fitting and slicing need them here. BrowserApp::Frame compares the text with the
 * last one sent, so an unchanged scene must give the same text.
 */
#include "app/web/display_list.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

#include "platform/assets/asset_url.h"
#include "platform/assets/render_texture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/modal_backdrop.h"
#include "platform/ui/progress_slider.h"
#include "platform/ui/texture_widget.h"

namespace minihub {

// Reads just the header and decodes no pixels. A file that is missing, too short or not a PNG
// gives nullopt, and so does a side of 0 or above 65536.
std::optional<PictureSize> ReadPngSize(const std::filesystem::path& file) {
  // The signature, then the IHDR chunk: length, "IHDR", width and height (big-endian).
  std::ifstream in(file, std::ios::binary);
  // 8 bytes of signature, 4 of length, 4 of chunk type, 4 of width and 4 of height make 24.
  unsigned char header[24];
  // A file that did not open fails this read too, so it needs no check of its own.
  if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature, kSignature + 8, header) ||
      std::string_view(reinterpret_cast<char*>(header + 12), 4) != "IHDR")
    return std::nullopt;
  // Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more would not
  // fit after moving 24 bits. The bytes 0, 0, 1, 44 give 256 + 44 = 300.
  auto word = [&](int at) {
    return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
           (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
  };
  uint32_t width = word(16), height = word(20);
  if (width == 0 || height == 0 || width > (1u << 16) || height > (1u << 16)) return std::nullopt;
  return PictureSize{static_cast<int>(width), static_cast<int>(height)};
}

namespace {

Json Rgba(const Color& c) {
  return Json::array({c.r, c.g, c.b, c.a});
}

Json Box(const PixelRect& r) {
  return Json::array({r.x, r.y, r.width, r.height});
}

// The radius is cut to half the shorter side: 30 on a 100 x 40 box becomes 20. One of half a pixel
// or less is left out, which leaves a plain rectangle.
Json Fill(const PixelRect& at, const Color& color, double radius = 0) {
  Json item{{"fill", Box(at)}, {"color", Rgba(color)}};
  if (radius > 0.5) item["radius"] = std::min({radius, at.width / 2, at.height / 2});
  return item;
}

// Appends items in the order of the calls. It holds references only, so the frame, the fonts and
// the list must outlive it; Build keeps all of them for the whole call.
class Painter {
 public:
  Painter(const ScreenFrame& frame, const LabelFonts& fonts, Json& items)
      : frame_(frame), fonts_(fonts), items_(items) {}

  void Label(const minihub::Label& label, const Rect& units, const WidgetLook& look) {
    std::optional<TextLayout> text = LayOutLabel(label, units, look, frame_, fonts_);
    if (!text) return;
    Json lines = Json::array();
    for (const TextLine& line : text->lines)
      lines.push_back(Json::array({line.text, line.x, line.baseline, line.width}));
    Json item{{"text", std::move(lines)},
              {"size", text->fontSize},
              {"bold", text->bold},
              {"color", Rgba(text->color)}};
    if (text->shadowColor.a > 0) {
      const Color& c = text->shadowColor;
      item["shadow"] = Json::array({c.r, c.g, c.b, c.a, text->shadowX, text->shadowY});
    }
    if (text->outlineWidth > 0) {
      const Color& c = text->outlineColor;
      item["outline"] = Json::array({c.r, c.g, c.b, c.a, text->outlineWidth});
    }
    items_.push_back(std::move(item));
  }

  // `picture` is empty both for an image without a sprite and for a sprite whose file could not be
  // read; either one falls back to the image's shape, or draws nothing if it has none.
  void Image(const minihub::Image& image, const Rect& units, const WidgetLook& look,
             const std::optional<PictureSize>& picture) {
    Color color = Times(image.color, look.tint);
    if (color.a <= 0) return;
    float fill = image.fillAmount();
    if (fill <= 0) return;
    PixelRect at = ToPixels(frame_, units);
    const double pixelsPerUnit = frame_.scale * look.scale;
    if (!picture && image.shape == ImageShape::None) return;
    // Shrinks or grows the box to the picture's proportions and centres it: a 200 x 100 picture in
    // a 100 x 100 box gets k = 0.5, so 100 x 50, moved down by 25. This comes before the clip, so
    // that a partial fill is measured on the picture and not on the empty margins.
    if (picture && image.preserveAspect) {
      double w = picture->width, h = picture->height;
      double k = std::min(at.width / w, at.height / h);
      at = {at.x + (at.width - w * k) / 2, at.y + (at.height - h * k) / 2, w * k, h * k};
    }
    if (at.width <= 0 || at.height <= 0) return;
    Json clip;
    if (fill < 1) {
      // The sector starts straight up (-pi/2) and grows by the filled share of a turn: 0.25 ends
      // at angle 0, pointing right. Its radius is the box's whole diagonal, so the corners are
      // never cut.
      if (image.fillMethod == FillMethod::Radial) {
        constexpr double kPi = std::numbers::pi;
        clip = {{"sector", Json::array({at.x + at.width / 2, at.y + at.height / 2,
                                        std::hypot(at.width, at.height), -kPi / 2,
                                        -kPi / 2 + 2 * kPi * fill})}};
      } else {
        // Other fills grow from the left edge: 0.25 of a 200 pixel box shows its left 50 pixels.
        clip = {{"rect", Json::array({at.x, at.y, at.width * fill, at.height})}};
      }
    }
    Json item;
    if (!picture) {
      item = Fill(at, color,
                  image.shape == ImageShape::RoundedRect ? image.cornerRadius * pixelsPerUnit : 0);
      // The look's tint is already in through Times, so only the image's own alpha is still to be
      // multiplied in; without it the lower colour would stay when the image fades.
      Color bottom = Times(image.gradientColor, look.tint);
      if (bottom.a > 0) {
        bottom.a *= image.color.a;
        item["gradient"] = Rgba(bottom);
      }
    } else {
      // Drawn over whole pixels, as the desktop draws its sized pictures.
      PixelRect whole{std::round(at.x), std::round(at.y), std::round(at.width),
                      std::round(at.height)};
      // The sprite pointer is set here, since Build looks up a picture only for an image that has
      // one.
      item = {{"sprite", image.sprite->path}, {"at", Box(whole)}, {"alpha", color.a}};
      if (image.border.any()) {
        Json patches = Json::array();
        for (const SlicePatch& p :
             SlicePatches(picture->width, picture->height, image.border, pixelsPerUnit, whole))
          patches.push_back(Json::array({p.source.x, p.source.y, p.source.width, p.source.height,
                                         p.target.x, p.target.y, p.target.width, p.target.height}));
        // Each patch is eight numbers: the source rectangle, then the target rectangle.
        item["patches"] = std::move(patches);
      }
      if (color.r < 1 || color.g < 1 || color.b < 1)
        item["tint"] = Json::array({color.r, color.g, color.b});
    }
    if (!clip.is_null()) item["clip"] = std::move(clip);
    items_.push_back(std::move(item));
  }

  // The track goes in first and the bar over it; at value 0 the track stands alone. The inset is
  // 15% of the height but at most 6 pixels: 3 for a height of 20, 6 for 60.
  void Slider(const ProgressSlider& slider, const PixelRect& at, const Color& tint) {
    Color color = Times(slider.color, tint);
    items_.push_back(Fill(at, {0.1f, 0.05f, 0.25f, 0.55f * color.a}, at.height / 2));
    if (slider.value() <= 0) return;
    double inset = std::min(at.height * 0.15, 6.0);
    PixelRect fill{at.x + inset, at.y + inset, (at.width - 2 * inset) * slider.value(),
                   at.height - 2 * inset};
    items_.push_back(Fill(fill, color, fill.height / 2));
  }

  // A render texture shows its video's current frame (".y4m" clips, decoded by the page; the
  // placeholder tone until it has), or its clear colour.
  void Texture(const TextureWidget& widget, const PixelRect& at, const Color& tint) {
    Color shade = Times(widget.color, tint);
    Color color{0.1f, 0.1f, 0.1f, 1};
    // Null for a widget with no texture or another kind of texture, which then keeps the dark
    // grey.
    auto* render = dynamic_cast<const RenderTexture*>(widget.texture.get());
    if (render)
      color = render->shownClip().empty() ? render->clearColor() : Color{0.2f, 0.2f, 0.35f, 1};
    Json item = Fill(at, Times(color, shade));
    // The fill colour already contains the shade, so the shade also goes separately for the
    // video's own pixels. The frame number changes the list's text as the clip advances, which
    // makes BrowserApp send it again.
    if (render && !render->shownClipPath().empty()) {
      item["video"] = render->shownClipPath();
      item["frame"] = render->shownFrame();
      item["shade"] = Rgba(shade);
    }
    items_.push_back(std::move(item));
  }

 private:
  const ScreenFrame& frame_;
  const LabelFonts& fonts_;
  Json& items_;
};

}  // namespace

// The parameter has been moved from, so the fonts take the member; contentDir_ must therefore be
// declared before fonts_.
DisplayListBuilder::DisplayListBuilder(std::filesystem::path contentDir)
    : contentDir_(std::move(contentDir)), fonts_(contentDir_) {}

// Failures are remembered as well, so a missing picture is looked for and logged once, not on
// every frame. A file that changes after its first use keeps its old size here.
std::optional<PictureSize> DisplayListBuilder::Picture(const std::string& contentPath) {
  auto found = pictures_.find(contentPath);
  if (found != pictures_.end()) return found->second;
  std::filesystem::path file = contentDir_ / contentPath;
  std::optional<PictureSize> size;
  if (IsInsideFolder(contentDir_, file)) size = ReadPngSize(file);
  if (!size) Log::Warning("Browser: cannot draw the picture " + contentPath);
  pictures_[contentPath] = size;
  return size;
}

std::string DisplayListBuilder::Build(Engine& engine, const ScreenFrame& frame, double width,
                                      double height) {
  Json items = Json::array();
  const PixelRect screen{0, 0, width, height};  // the app fills the window (FillScreen)
  Painter painter(frame, fonts_, items);
  items.push_back(Fill(screen, {0.2f, 0.22f, 0.3f, 1}));
  // The first matching type wins, and a widget of none of these types adds no item.
  for (const DrawnWidget& drawn : DrawList(engine)) {
    Widget* widget = drawn.widget;
    Rect units = drawn.look.Apply(widget->ScreenRect());
    if (auto* label = dynamic_cast<Label*>(widget)) {
      painter.Label(*label, units, drawn.look);
    } else if (auto* image = dynamic_cast<Image*>(widget)) {
      std::optional<PictureSize> picture;
      if (image->sprite) picture = Picture(image->sprite->path);
      painter.Image(*image, units, drawn.look, picture);
    } else if (auto* backdrop = dynamic_cast<ModalBackdrop*>(widget)) {
      // A backdrop ignores its own rectangle and covers the whole canvas.
      items.push_back(Fill(screen, Times(backdrop->color, drawn.look.tint)));
    } else if (auto* slider = dynamic_cast<ProgressSlider*>(widget)) {
      painter.Slider(*slider, ToPixels(frame, units), drawn.look.tint);
    } else if (auto* texture = dynamic_cast<TextureWidget*>(widget)) {
      painter.Texture(*texture, ToPixels(frame, units), drawn.look.tint);
    }
  }
  // The simulated ad network's banner, while shown: a strip along the bottom.
  SimulatedAdNetwork* ads = engine.services().Get<SimulatedAdNetwork>();
  if (ads && ads->bannerCreated() && ads->bannerVisible()) {
    const ScreenSpace* space = engine.services().Get<ScreenSpace>();
    for (const BannerPart& part : BannerParts(ads->bannerColor(), space ? *space : ScreenSpace{})) {
      // A part may have a fill, a text or both, so a transparent fill does not skip its text.
      if (part.fill.a > 0)
        items.push_back(
            Fill(ToPixels(frame, part.rect), part.fill, part.cornerRadius * frame.scale));
      if (part.text.empty()) continue;
      // A temporary label sends the banner's text through the same layout as the scenes' labels.
      Label label;
      part.StyleLabel(label);
      painter.Label(label, part.rect, WidgetLook{});
    }
  }
  Json list{
      {"width", width}, {"height", height}, {"screen", Box(screen)}, {"items", std::move(items)}};
  // By default dump throws on text that is not valid UTF-8; replacing the bad bytes keeps one such
  // label from costing the whole frame. BrowserApp::Frame pastes the result into its own JSON, so
  // it must stay one complete value.
  return list.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Gives each line as the same four values as Painter::Label, so that the two can be compared
// directly.
std::string DisplayListBuilder::TextBoxes(Engine& engine, const ScreenFrame& frame) const {
  Json labels = Json::array();
  for (const PlacedLabel& placed : LayOutEveryLabel(engine, frame, fonts_)) {
    Json lines = Json::array();
    for (const TextLine& line : placed.text.lines)
      lines.push_back(Json::array({line.text, line.x, line.baseline, line.width}));
    labels.push_back({{"path", placed.path},
                      {"size", placed.text.fontSize},
                      {"bold", placed.text.bold},
                      {"lines", std::move(lines)}});
  }
  return labels.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace minihub
