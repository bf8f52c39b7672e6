// FontMetrics: what the text layout needs to know of a font, read from its TrueType file: how
// far each character advances the pen, and how high the letters rise above and fall below the
// baseline. The app ships its font in content/fonts (LabelFonts); both painters draw that face,
// so the widths measured here are the widths they draw.
//
//   std::string error;
//   std::optional<FontMetrics> font = FontMetrics::Read(path, error);
//   double width = font->Width("1,500 coins", 48);   // pixels at a 48-pixel size
//
// A line's width is the sum of its characters' advances: the shipped face has no kerning and
// no ligatures, so every shaper draws it so. A character the font lacks advances as its
// missing-glyph box does.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace minihub {

class FontMetrics {
 public:
  // The font in a TrueType (or OpenType with TrueType outlines) file; nullopt, with error
  // saying why, for a file that cannot be read or is not such a font.
  static std::optional<FontMetrics> Read(const std::filesystem::path& file, std::string& error);
  static std::optional<FontMetrics> Parse(std::string_view bytes, std::string& error);
  // A stand-in for a font that cannot be read: every character 0.6 em, so text still lays out.
  static FontMetrics Fallback();

  // The advance of a character, in ems.
  double Advance(char32_t c) const;
  // The width in pixels of a line of UTF-8 text at a size (pixels per em).
  double Width(std::string_view text, double size) const;

  double ascent = 0.93, descent = 0.24;  // in ems, both positive: above and below the baseline
  double LineHeight() const { return ascent + descent; }

 private:
  FontMetrics() = default;
  std::array<double, 128> ascii_{};              // the advances of the first 128 characters
  std::unordered_map<char32_t, double> others_;  // and of the rest the font has
  double missing_ = 0.6;                         // of a character it lacks
};

// Calls f(c) for each character of UTF-8 text; a byte that starts no valid sequence is U+FFFD.
template <typename F>
void ForEachCodePoint(std::string_view text, F&& f) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char b = s[i];
    char32_t c = 0xFFFD;
    size_t length = 1;
    if (b < 0x80) {
      c = b;
    } else {
      size_t more = b >= 0xF0 && b < 0xF5 ? 3 : b >= 0xE0 ? 2 : b >= 0xC2 && b < 0xE0 ? 1 : 0;
      if (more > 0) {
        char32_t value = b & (0x3F >> more);
        size_t k = 1;
        for (; k <= more && i + k < n && (s[i + k] & 0xC0) == 0x80; ++k)
          value = (value << 6) | (s[i + k] & 0x3F);
        bool overlong = (more == 2 && value < 0x800) || (more == 3 && value < 0x10000);
        if (k == more + 1 && !overlong && value <= 0x10FFFF &&
            !(value >= 0xD800 && value < 0xE000)) {
          c = value;
          length = more + 1;
        }
      }
    }
    f(c);
    i += length;
  }
}

}  // namespace minihub
