/*
 * Turns the bytes of a TrueType or OpenType file into advances in ems and answers width queries
 * from them. Read loads the file and hands it to Parse, which finds the tables, takes the scale
 * from head and the line metrics from hhea, then walks the character map and stores an advance per
 * character. Advance looks a character up in that store, and Width sums Advance over the decoded
 * text. Order matters in Parse: each length check comes before the reads that rely on it.
 */
#include "platform/ui/font_metrics.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace minihub {

namespace {

// The font file's bytes, read big-endian with every offset checked.
class Bytes {
 public:
  explicit Bytes(std::string_view data) : data_(data) {}
  // Compares by subtraction because at + length could wrap around. With 100 bytes, at 96 a length
  // of 4 fits and 5 does not.
  bool Has(size_t at, size_t length) const {
    return at <= data_.size() && length <= data_.size() - at;
  }
  // The numeric readers do not check their offset; the range must have been proved first, by Has
  // or by a table's length.
  uint32_t U8(size_t at) const { return static_cast<unsigned char>(data_[at]); }
  uint32_t U16(size_t at) const { return (U8(at) << 8) | U8(at + 1); }
  // The cast restores the sign: 0xFE1D is 65053 unsigned and -483 here.
  int32_t I16(size_t at) const { return static_cast<int16_t>(U16(at)); }
  uint32_t U32(size_t at) const { return (U16(at) << 16) | U16(at + 2); }
  std::string_view Tag(size_t at) const { return data_.substr(at, 4); }

 private:
  std::string_view data_;
};

// The offset counts from the start of the data; length 0 marks a table that was not found.
struct Table {
  size_t at = 0, length = 0;
};

}  // namespace

std::optional<FontMetrics> FontMetrics::Read(const std::filesystem::path& file,
                                             std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return std::nullopt;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<FontMetrics> font = Parse(bytes, error);
  if (!font) error = file.filename().string() + ": " + error;
  return font;
}

std::optional<FontMetrics> FontMetrics::Parse(std::string_view data, std::string& error) {
  const Bytes b(data);
  auto fail = [&error](const std::string& why) {
    error = why;
    return std::nullopt;
  };
  if (!b.Has(0, 12)) return fail("not a font file (too short)");
  const uint32_t version = b.U32(0);
  if (version != 0x00010000 && b.Tag(0) != "true" && b.Tag(0) != "OTTO")
    return fail("not a TrueType or OpenType font");
  const size_t count = b.U16(4);
  // Each directory record takes 16 bytes after the 12-byte header, so 10 tables need 172 bytes.
  if (!b.Has(12, count * 16)) return fail("its table directory is cut short");
  Table head, hhea, hmtx, cmap, maxp;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 12 + i * 16;
    Table t{b.U32(at + 8), b.U32(at + 12)};
    // Once this holds, a read inside a table's length is also inside the data, which the code
    // below relies on.
    if (!b.Has(t.at, t.length))
      return fail("the table " + std::string(b.Tag(at)) + " is cut short");
    std::string_view tag = b.Tag(at);
    if (tag == "head") head = t;
    if (tag == "hhea") hhea = t;
    if (tag == "hmtx") hmtx = t;
    if (tag == "cmap") cmap = t;
    if (tag == "maxp") maxp = t;
  }
  // These minimums cover the fixed fields read below. The size hmtx needs depends on a count in
  // hhea, so it is checked later.
  if (head.length < 54 || hhea.length < 36 || maxp.length < 6 || cmap.length < 4)
    return fail("it lacks one of the tables head, hhea, maxp and cmap");
  const double em = b.U16(head.at + 18);
  if (em < 16 || em > 16384) return fail("its units per em are out of range");
  const size_t glyphs = b.U16(maxp.at + 4);
  const size_t metrics = b.U16(hhea.at + 34);
  // At least one metric must exist because advance falls back to metrics - 1. A missing hmtx has
  // length 0 and fails here too.
  if (metrics == 0 || metrics > glyphs || hmtx.length < metrics * 4)
    return fail("its horizontal metrics are cut short");
  FontMetrics font;
  font.ascent = b.I16(hhea.at + 4) / em;
  // The file stores the descent as negative below the baseline, so -483 at 2048 units per em
  // becomes about 0.236.
  font.descent = -b.I16(hhea.at + 6) / em;
  if (!(font.ascent > 0 && font.descent >= 0 && font.LineHeight() < 4))
    return fail("its ascent and descent are out of range");
  auto advance = [&](uint32_t glyph) {
    // Glyphs past the last metric share its advance: with 3 metrics, glyph 7 uses entry 2.
    size_t k = glyph < metrics ? glyph : metrics - 1;
    return b.U16(hmtx.at + k * 4) / em;
  };
  font.missing_ = advance(0);
  // Filled before the map is read, so a character the map skips keeps the width of glyph 0, the
  // missing-glyph box.
  font.ascii_.fill(font.missing_);
  auto map = [&](char32_t c, uint32_t glyph) {
    if (glyph == 0 || glyph >= glyphs) return;
    if (c < font.ascii_.size()) {
      font.ascii_[c] = advance(glyph);
    } else {
      font.others_[c] = advance(glyph);
    }
  };

  // The character map: a Unicode subtable, the full repertoire (format 12) before the BMP's
  // (format 4).
  size_t best = 0;
  int bestRank = 0;
  const size_t subtables = b.U16(cmap.at + 2);
  if (cmap.length < 4 + subtables * 8) return fail("its character map is cut short");
  for (size_t i = 0; i < subtables; ++i) {
    const size_t record = cmap.at + 4 + i * 8;
    const uint32_t platform = b.U16(record), encoding = b.U16(record + 2);
    const size_t at = cmap.at + b.U32(record + 4);
    if (!(platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10)))) continue;
    if (!b.Has(at, 2) || at + 2 > cmap.at + cmap.length) continue;
    const uint32_t format = b.U16(at);
    // Other formats rank 0 and are passed over; of equal ranks the first subtable stays.
    const int rank = format == 12 ? 2 : format == 4 ? 1 : 0;
    if (rank > bestRank) {
      best = at;
      bestRank = rank;
    }
  }
  if (bestRank == 0) return fail("it has no Unicode character map");
  const size_t end = cmap.at + cmap.length;
  if (bestRank == 2) {
    if (best + 16 > end) return fail("its character map is cut short");
    const size_t groups = b.U32(best + 12);
    // Dividing the space left avoids overflow from a huge group count; 40 bytes left hold 3
    // groups.
    if (groups > (end - best - 16) / 12) return fail("its character map is cut short");
    for (size_t g = 0; g < groups; ++g) {
      const size_t at = best + 16 + g * 12;
      const uint32_t first = b.U32(at), last = b.U32(at + 4), glyph = b.U32(at + 8);
      if (first > last || last > 0x10FFFF) return fail("its character map is malformed");
      for (uint32_t c = first; c <= last; ++c) map(c, glyph + (c - first));
    }
  } else {
    if (best + 14 > end) return fail("its character map is cut short");
    const size_t segments = b.U16(best + 6) / 2;
    // Four parallel arrays, with 2 bytes of padding after the first. For 3 segments they start at
    // best + 14, 22, 28 and 34.
    const size_t ends = best + 14, starts = ends + segments * 2 + 2, deltas = starts + segments * 2,
                 ranges = deltas + segments * 2;
    if (ranges + segments * 2 > end) return fail("its character map is cut short");
    for (size_t s = 0; s < segments; ++s) {
      const uint32_t first = b.U16(starts + s * 2), last = b.U16(ends + s * 2);
      const uint32_t delta = b.U16(deltas + s * 2);
      const size_t rangeAt = ranges + s * 2;
      const uint32_t range = b.U16(rangeAt);
      if (first > last) continue;
      for (uint32_t c = first; c <= last && c < 0xFFFF; ++c) {
        uint32_t glyph = 0;
        if (range == 0) {
          // The sum wraps at 16 bits, which lets a delta act as negative: 65 + 65500 gives glyph
          // 29.
          glyph = (c + delta) & 0xFFFF;
        } else {
          // The range offset counts in bytes from its own position: range 8, first 65 and c 67
          // read at rangeAt + 12.
          const size_t at = rangeAt + range + (c - first) * 2;
          if (at + 2 > end) return fail("its character map is malformed");
          glyph = b.U16(at);
          // Glyph 0 means missing and must stay 0, so the delta is not added to it.
          if (glyph != 0) glyph = (glyph + delta) & 0xFFFF;
        }
        map(c, glyph);
      }
    }
  }
  return font;
}

// Keeps the default ascent, descent and missing_; others_ stays empty, so every character gets the
// same advance.
FontMetrics FontMetrics::Fallback() {
  FontMetrics font;
  font.ascii_.fill(font.missing_);
  return font;
}

double FontMetrics::Advance(char32_t c) const {
  if (c < ascii_.size()) return ascii_[c];
  auto found = others_.find(c);
  return found == others_.end() ? missing_ : found->second;
}

double FontMetrics::Width(std::string_view text, double size) const {
  double ems = 0;
  ForEachCodePoint(text, [&](char32_t c) { ems += Advance(c); });
  return ems * size;
}

}  // namespace minihub
