/*
 * Checks the font reader against the shipped faces, against damaged input and against tricky
 * UTF-8. The font tests load real files from the content folder and pass their bytes to Parse,
 * comparing exact advances or the reason for a refusal. The UTF-8 test needs no font and drives
 * ForEachCodePoint directly.
 */
#include "platform/ui/font_metrics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace minihub {
namespace {

// MINIHUB_CONTENT must be set. A file that does not open yields an empty string, which Parse then
// refuses as too short.
std::string ShippedFont(const char* name) {
  std::ifstream in(std::filesystem::path(std::getenv("MINIHUB_CONTENT")) / "fonts" / name,
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FontMetricsTest, TheShippedFaceGivesItsAdvancesAndLineMetrics) {
  std::string error;
  std::optional<FontMetrics> regular = FontMetrics::Parse(ShippedFont("MinihubSans.ttf"), error);
  std::optional<FontMetrics> bold = FontMetrics::Parse(ShippedFont("MinihubSans-Bold.ttf"), error);
  // Asserted rather than expected, because the lines below dereference both fonts.
  ASSERT_TRUE(regular && bold) << error;
  // The font's own units: 2048 per em.
  EXPECT_DOUBLE_EQ(regular->Advance('0'), 1303.0 / 2048);
  EXPECT_DOUBLE_EQ(bold->Advance('W'), 2259.0 / 2048);
  EXPECT_DOUBLE_EQ(regular->Advance(U'\u20AC'), 1303.0 / 2048) << "the euro sign";
  EXPECT_DOUBLE_EQ(regular->Advance(U'\u4E2D'), 1229.0 / 2048) << "a character it lacks: the box";
  EXPECT_DOUBLE_EQ(regular->ascent, 1901.0 / 2048);
  EXPECT_DOUBLE_EQ(regular->descent, 483.0 / 2048);
  // "1,99 \u20AC" (UTF-8) at 2048 pixels: the sum of the advances.
  EXPECT_DOUBLE_EQ(regular->Width("1,99 \xE2\x82\xAC", 2048), 1303 * 4 + 651 + 651.0);
}

TEST(FontMetricsTest, AFileThatIsNotAFontIsRefusedWithAReason) {
  const std::string font = ShippedFont("MinihubSans.ttf");
  // Guards the cases below, which cut and edit these bytes and would mean little on an empty file.
  ASSERT_GT(font.size(), 1000u);
  std::string noCmap = font;
  // Renames the cmap tag in the directory and leaves the table's bytes alone, so Parse meets a
  // well-formed font without that table. Looks at no more than the first 20 records.
  for (size_t i = 0; i < 16 * 20 && 12 + i + 4 <= noCmap.size(); i += 16)
    if (noCmap.compare(12 + i, 4, "cmap") == 0) noCmap.replace(12 + i, 4, "xxxx");
  struct Case {
    std::string bytes;
    const char* error;
  } cases[] = {
      {"", "not a font file (too short)"},
      {"<html><body>not found</body></html>", "not a TrueType or OpenType font"},
      {font.substr(0, 40), "its table directory is cut short"},
      {font.substr(0, font.size() / 2), "cut short"},
      {noCmap, "it lacks one of the tables head, hhea, maxp and cmap"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(FontMetrics::Parse(c.bytes, error)) << c.error;
    // Searches for the reason inside the message, since the text for a cut table also names the
    // table.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  std::string error;
  // Here the whole message is fixed, because Read returns before any parsing.
  EXPECT_FALSE(FontMetrics::Read("/nonexistent/font.ttf", error));
  EXPECT_EQ(error, "cannot open /nonexistent/font.ttf");
}

TEST(FontMetricsTest, TextIsReadAsUtf8AndABrokenSequenceIsOneReplacementPerByte) {
  struct Case {
    const char* text;
    std::vector<char32_t> code;
  } cases[] = {
      {"a\xC3\xA9", {'a', 0xE9}},
      {"\xE2\x82\xAC!", {0x20AC, '!'}},
      {"\xF0\x9F\x8E\xAE", {0x1F3AE}},
      {"\xE2\x82", {0xFFFD, 0xFFFD}},              // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},              // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xFFx", {0xFFFD, 'x'}},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> code;
    // After a failed sequence the decoder moves on by one byte, so E2 82 gives one U+FFFD for the
    // lead byte and another for the stray continuation byte.
    ForEachCodePoint(c.text, [&](char32_t u) { code.push_back(u); });
    EXPECT_EQ(code, c.code) << c.text;
  }
}

}  // namespace
}  // namespace minihub
