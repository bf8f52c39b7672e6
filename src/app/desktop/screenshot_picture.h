// For tests of the window: a screenshot PNG read back as pixels (0xAARRGGBB), to check what it
// shows by content.
//
//   ScreenshotPicture shot = ScreenshotPicture::Load(file);   // empty when unreadable
//   if (shot.At(20, 20) != background) ...
#pragma once

#include <gtk/gtk.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace minihub {

struct ScreenshotPicture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  static ScreenshotPicture Load(const std::filesystem::path& file) {
    ScreenshotPicture picture;
    GdkTexture* texture = gdk_texture_new_from_filename(file.c_str(), nullptr);
    if (!texture) return picture;
    picture.width = gdk_texture_get_width(texture);
    picture.height = gdk_texture_get_height(texture);
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    gdk_texture_download(texture, reinterpret_cast<guchar*>(picture.pixels.data()),
                         picture.width * 4);
    g_object_unref(texture);
    return picture;
  }
  uint32_t At(double x, double y) const {
    return pixels[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)];
  }
};

}  // namespace minihub
