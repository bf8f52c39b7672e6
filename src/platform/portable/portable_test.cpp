/*
 * Checks the portable fallbacks against a reference: number conversions against std::to_chars and
 * std::from_chars, audio headers against libsndfile, and arena texts against copies built afresh.
 * The conversion test is compiled only where the standard library converts floating-point numbers,
 * since it needs both sides. Refusals and Ogg lengths are tested on small files written byte by
 * byte into a TempDir and read through ReadAudioFileHeaders. The sounds test needs MINIHUB_CONTENT
 * set, and skips itself when libsndfile is not available.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/portable/audio_file_info.h"
#include "platform/portable/memory_resource.h"
#include "platform/portable/number_chars.h"
#include "platform/testing/temp_dir.h"

namespace minihub {
namespace {

// The fallback conversions must write and read exactly what the standard library does (where
// it converts floating-point numbers: not in the browser build's libc++, whose transcripts show
// the fallback's texts).
#if defined(__cpp_lib_to_chars)
TEST(NumberChars, FallbackMatchesTheStandardLibrary) {
  // Several values sit near the choice of form: 0.001 ties with 1e-03 at five characters and stays
  // fixed, while 1e-5 becomes 1e-05, five characters against seven.
  const std::vector<double> values = {0.0,
                                      -0.0,
                                      1.0,
                                      100.0,
                                      1e20,
                                      1e21,
                                      123456.0,
                                      0.1,
                                      -2.5,
                                      1.0 / 3,
                                      1e-5,
                                      1.5e-7,
                                      2e300,
                                      5e-324,
                                      1234.5,
                                      0.001,
                                      1e16,
                                      12345678901234567.0,
                                      std::numeric_limits<double>::max()};
  for (double value : values) {
    char expected[64], actual[64];
    auto e = std::to_chars(expected, expected + sizeof expected, value);
    auto a = chars_fallback::ToChars(actual, actual + sizeof actual, value);
    // Neither conversion writes a terminating zero, so the texts are cut at the returned ptr.
    EXPECT_EQ(std::string(expected, e.ptr), std::string(actual, a.ptr)) << value;
    // The shortest digits depend on the type: 0.1f must give 0.1, though the same value held as a
    // double needs 0.10000000149011612.
    float narrow = static_cast<float>(value);
    e = std::to_chars(expected, expected + sizeof expected, narrow);
    a = chars_fallback::ToChars(actual, actual + sizeof actual, narrow);
    EXPECT_EQ(std::string(expected, e.ptr), std::string(actual, a.ptr)) << narrow;
  }
  // The text 0.125 takes five characters, so three must be refused.
  char tiny[3];
  EXPECT_EQ(chars_fallback::ToChars(tiny, tiny + sizeof tiny, 0.125).ec,
            std::errc::value_too_large);

  // strtod would accept " 1", "+1" and all of "0x1A"; from_chars refuses the first two and reads
  // only the 0 of the third. 3.4e39 and 1e-50 fit a double but not a float.
  const std::vector<std::string> texts = {
      "1",    "-0",  "2.5", ".5", "1e5",  "1e400", "1e-400",    " 1",  "+1",     "0x1A",
      "-0x1", "abc", "",    "-",  "1.5x", "inf",   "-infinity", "nan", "3.4e39", "1e-50"};
  for (const std::string& text : texts) {
    const char* first = text.data();
    const char* last = first + text.size();
    // No text here reads as 7, so a conversion that reports success without storing a value shows
    // up.
    double expected = 7, actual = 7;
    auto e = std::from_chars(first, last, expected);
    auto a = chars_fallback::FromChars(first, last, actual);
    EXPECT_EQ(e.ec, a.ec) << '"' << text << '"';
    EXPECT_EQ(e.ptr - first, a.ptr - first) << '"' << text << '"';
    // NaN is unequal to itself, so it is left out of the value comparison.
    if (e.ec == std::errc() && expected == expected) {
      EXPECT_EQ(expected, actual) << text;
    }
    float expectedFloat = 7, actualFloat = 7;
    auto ef = std::from_chars(first, last, expectedFloat);
    auto af = chars_fallback::FromChars(first, last, actualFloat);
    EXPECT_EQ(ef.ec, af.ec) << "float \"" << text << '"';
    if (ef.ec == std::errc() && expectedFloat == expectedFloat) {
      EXPECT_EQ(expectedFloat, actualFloat) << text;
    }
  }
}
#endif

// The header reader (all of the browser build, and the first reading elsewhere) must give what
// libsndfile gives.
TEST(AudioFileInfo, HeadersGiveWhatLibsndfileReads) {
  const char* content = std::getenv("MINIHUB_CONTENT");
  ASSERT_NE(content, nullptr);
  int files = 0;
  std::string libraryError;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(content) / "Resources/Sounds")) {
    AudioFileInfo expected;
    // Files the library refuses are passed over; the last reason is kept for the skip below.
    if (!ReadAudioFileWithLibrary(entry.path(), expected, libraryError)) continue;
    files++;
    // ReadAudioFileHeaders has no decoder to fall back on, so a sound in another format that
    // libsndfile reads fails here.
    for (auto read : {&ReadAudioFileHeaders, &ReadAudioFileInfo}) {
      AudioFileInfo actual;
      std::string error;
      ASSERT_TRUE(read(entry.path(), actual, error)) << entry.path() << ": " << error;
      EXPECT_EQ(expected.channels, actual.channels) << entry.path();
      EXPECT_EQ(expected.sampleRate, actual.sampleRate) << entry.path();
      EXPECT_EQ(expected.frames, actual.frames) << entry.path();
    }
  }
  // The messages for an absent library all name libsndfile, which tells that case from a folder
  // without readable sounds.
  if (files == 0 && libraryError.find("libsndfile") != std::string::npos)
    GTEST_SKIP() << libraryError;
  EXPECT_GE(files, 3);
}

TEST(AudioFileInfo, HeadersRefuseWhatIsNotAudio) {
  TempDir temp("portable");
  const std::filesystem::path& dir = temp.Path();
  // The WAV has a whole 16-byte fmt chunk and ends there, at byte 36, with no data chunk. The Opus
  // page is well enough formed to reach the codec check: one segment puts its packet at byte 28,
  // where "OpusHead" is not the Vorbis header.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"text.wav", "hello"},
      {"no_data.wav", std::string("RIFF\0\0\0\0WAVEfmt \x10\0\0\0", 20) + std::string(16, '\0')},
      {"short.flac", "fLaC\0\0"},
      {"opus.ogg", std::string("OggS") + std::string(22, '\0') + std::string("\x01", 1) +
                       std::string("\x13") + "OpusHead" + std::string(16, '\0')},
  };
  for (const auto& [name, bytes] : files) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before it is read.
    std::ofstream(dir / name, std::ios::binary) << bytes;
    AudioFileInfo info;
    std::string error;
    EXPECT_FALSE(ReadAudioFileHeaders(dir / name, info, error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
  AudioFileInfo info;
  std::string error;
  EXPECT_FALSE(ReadAudioFileHeaders(dir / "missing.wav", info, error));
}

// An Ogg Vorbis file of two pages: the identification header, then a page whose granule position
// is `granule` (all ones: no packet ends on it).
std::string TwoPageVorbis(uint64_t granule) {
  // The fixed header is 27 bytes, with the position little-endian at byte 6 and the segment count
  // at byte 26. A single size byte follows, so a packet must stay under 255 bytes. The checksum
  // can stay zero because the header reader does not verify it.
  auto page = [](uint64_t position, const std::string& packet) {
    std::string p = std::string("OggS\0\0", 6);
    for (int i = 0; i < 8; i++) p += static_cast<char>(position >> (8 * i) & 0xff);
    p += std::string("\x01\0\0\0", 4) + std::string(8, '\0');  // serial, sequence, checksum
    p += '\x01';                                               // one segment
    p += static_cast<char>(packet.size());
    return p + packet;
  };
  // Channels (2) are at byte 11 of the packet and the rate at bytes 12 to 15: 44 ac 00 00 is
  // 0xac44, or 44100.
  std::string identification =
      std::string("\x01vorbis\0\0\0\0\x02\x44\xac\0\0", 16) + std::string(14, '\0');
  return page(0, identification) + page(granule, std::string(4, '\x55'));
}

TEST(AudioFileInfo, OggLengthComesFromTheLastPageWhereAPacketEnds) {
  TempDir temp("portable-ogg");
  const std::filesystem::path& dir = temp.Path();
  struct Case {
    uint64_t granule;
    bool read;
    int64_t frames;
  };
  // 2^63 is one more than INT64_MAX; the reader then gives up instead of falling back to the first
  // page, whose position is 0.
  const Case cases[] = {
      {44100, true, 44100},
      {~uint64_t{0}, true, 0},  // no packet ends on the last page: the one before it counts
      {uint64_t{1} << 63, false, 0},
  };
  for (const Case& c : cases) {
    std::ofstream(dir / "clip.ogg", std::ios::binary | std::ios::trunc) << TwoPageVorbis(c.granule);
    AudioFileInfo info;
    std::string error;
    EXPECT_EQ(ReadAudioFileHeaders(dir / "clip.ogg", info, error), c.read) << c.granule;
    // A refused file can leave channels and rate already filled in, so info is checked only after
    // success.
    if (c.read) {
      EXPECT_EQ(info.channels, 2);
      EXPECT_EQ(info.sampleRate, 44100);
      EXPECT_EQ(info.frames, c.frames) << c.granule;
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// Texts kept in the arena stay whole and apart, however many blocks they take, and whatever
// alignment each asks; the table over them finds every one.
TEST(MonotonicArena, KeepsEveryAllocationAlignedApartAndWhole) {
  // Declared first so that it is destroyed last: the table's keys, and its nodes where it is a
  // std::pmr map, live in the arena.
  MonotonicArena arena;
  ArenaUnorderedMap<std::string_view, int> index{&arena};
  std::vector<std::string_view> kept;
  for (int i = 0; i < 3000; ++i) {
    // Now and then one larger than any block so far.
    std::string text =
        i % 500 == 7 ? std::string(5000, 'x') + std::to_string(i) : "object/" + std::to_string(i);
    char* copy = static_cast<char*>(arena.allocate(text.size(), 1));
    text.copy(copy, text.size());
    kept.emplace_back(copy, text.size());
    // The key views the arena's copy, since text is gone after this pass.
    index.emplace(kept.back(), i);
    void* aligned = arena.allocate(24, 16);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned) % 16, 0u) << i;
    std::memset(aligned, 0xff, 24);  // would overwrite a neighbour's text if they overlapped
  }
  ASSERT_EQ(index.size(), kept.size());
  // Checked only after the last allocation, so damage done by a later block or write is seen too.
  // The lookup uses a fresh string, so it matches by content and not by address.
  for (size_t i = 0; i < kept.size(); ++i) {
    std::string expected =
        i % 500 == 7 ? std::string(5000, 'x') + std::to_string(i) : "object/" + std::to_string(i);
    EXPECT_EQ(kept[i], expected);
    EXPECT_EQ(index.at(expected), static_cast<int>(i));
  }
}

}  // namespace
}  // namespace minihub
