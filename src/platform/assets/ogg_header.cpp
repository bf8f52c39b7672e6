/*
 * Works out channels, sample rate and length of an Ogg Vorbis or Opus file without decoding any
 * audio. The file reader fetches a block from each end and hands both to the parser, which takes
 * the format from the first page and searches the end for the last usable page of the same stream.
 * Whatever does not fit gives nullopt, not an exception.
 */
#include "platform/assets/ogg_header.h"

#include <cstdint>
#include <fstream>
#include <string_view>

namespace minihub {
namespace {

constexpr size_t kPageHeader = 27;
constexpr size_t kTailBytes = 65536;  // more than the largest Ogg page (65,307 bytes)

// The caller must ensure four bytes from `at`. Going through unsigned char keeps bytes from 0x80
// up from being sign-extended over the others.
uint32_t Le32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint64_t Le64(std::string_view b, size_t at) {
  return static_cast<uint64_t>(Le32(b, at)) | static_cast<uint64_t>(Le32(b, at + 4)) << 32;
}

// A true result also guarantees a full fixed header from `at`, which the reads at offsets 6 and 14
// rely on.
bool IsPage(std::string_view b, size_t at) {
  return at + kPageHeader <= b.size() && b.substr(at, 4) == "OggS" && b[at + 4] == 0;
}

}  // namespace

std::optional<OggAudioInfo> ParseOggAudioInfo(std::string_view head, std::string_view tail) {
  // The first page holds exactly the identification packet.
  if (!IsPage(head, 0)) return std::nullopt;
  uint32_t serial = Le32(head, 14);
  size_t segments = static_cast<unsigned char>(head[26]);
  size_t body = kPageHeader + segments;
  if (body > head.size()) return std::nullopt;
  size_t packetLength = 0;
  // The packet's length is the sum of the segment table: one segment of 30 puts the packet at
  // bytes 28 to 57.
  for (size_t i = 0; i < segments; i++) packetLength += static_cast<unsigned char>(head[27 + i]);
  if (body + packetLength > head.size()) return std::nullopt;
  std::string_view packet = head.substr(body, packetLength);

  OggAudioInfo info;
  int64_t preSkip = 0;
  if (packet.size() >= 16 && packet.substr(0, 7) == "\x01vorbis") {
    info.channels = static_cast<unsigned char>(packet[11]);
    info.sampleRate = static_cast<int>(Le32(packet, 12));
  } else if (packet.size() >= 19 && packet.substr(0, 8) == "OpusHead") {
    info.channels = static_cast<unsigned char>(packet[9]);
    preSkip = static_cast<unsigned char>(packet[10]) | static_cast<unsigned char>(packet[11]) << 8;
    info.sampleRate = 48000;  // Opus always decodes at 48 kHz
  } else {
    return std::nullopt;
  }
  // A rate above INT_MAX turns negative in the cast and is refused here too.
  if (info.channels <= 0 || info.sampleRate <= 0 || info.sampleRate > 768000) return std::nullopt;

  // The last page of the stream (the end-of-stream flag, else the last one found) gives its
  // granule position: the number of samples decoded up to its end.
  std::optional<uint64_t> granule;
  // Runs backwards, so the first match is the last page. With 100 bytes it starts at 73, the last
  // offset with room for a header; under 27 bytes it does not run.
  for (size_t at = tail.size() >= kPageHeader ? tail.size() - kPageHeader + 1 : 0; at-- > 0;) {
    if (!IsPage(tail, at) || Le32(tail, at + 14) != serial) continue;
    uint64_t position = Le64(tail, at + 6);
    if (position == ~uint64_t{0}) continue;  // a page on which no packet ends
    granule = position;
    break;
  }
  // The upper limit keeps the cast below from turning negative.
  if (!granule || *granule > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
  // An Opus position includes the samples to drop at the start: 48312 with a pre-skip of 312
  // leaves 48000, one second.
  int64_t samples = static_cast<int64_t>(*granule) - preSkip;
  if (samples < 0) samples = 0;
  info.frames = samples;
  return info;
}

std::optional<OggAudioInfo> ReadOggAudioInfo(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  // A file shorter than the head block sets the fail bit, and seeking would then fail.
  in.clear();
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size <= 0) return std::nullopt;
  // A file of 100000 bytes is read from 34464; one of up to kTailBytes is read whole, overlapping
  // the head.
  std::streamoff start = size > static_cast<std::streamoff>(kTailBytes)
                             ? size - static_cast<std::streamoff>(kTailBytes)
                             : 0;
  std::string tail(static_cast<size_t>(size - start), '\0');
  in.seekg(start);
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  if (in.gcount() != static_cast<std::streamsize>(tail.size())) return std::nullopt;
  return ParseOggAudioInfo(head, tail);
}

}  // namespace minihub
