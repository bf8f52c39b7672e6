#include "platform/assets/video_clip.h"

#include <fstream>
#include <sstream>

#include "platform/engine/text.h"

namespace minihub {
namespace {

// Bytes of one picture for a YUV4MPEG2 colour space ("C" tag; 4:2:0 when absent).
bool FrameBytes(const std::string& colorSpace, int64_t width, int64_t height, int64_t& bytes) {
  int64_t luma = width * height;
  int64_t chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
  if (colorSpace.empty() || colorSpace.starts_with("420"))
    bytes = luma + 2 * chromaWidth * chromaHeight;
  else if (colorSpace == "422")
    bytes = luma + 2 * chromaWidth * height;
  else if (colorSpace == "444")
    bytes = 3 * luma;
  else if (colorSpace == "444alpha")
    bytes = 4 * luma;
  else if (colorSpace == "mono")
    bytes = luma;
  else
    return false;
  return true;
}

// No real clip of a phone game is larger; a header claiming more is damaged or hostile.
constexpr int64_t kMaxSide = 16384;
constexpr size_t kMaxHeaderLine = 1024;

// One header line, read without letting a file with no line break fill memory.
bool ReadLine(std::ifstream& in, std::string& line) {
  line.clear();
  char c;
  while (in.get(c)) {
    if (c == '\n') return true;
    if (line.size() >= kMaxHeaderLine) return false;
    line += c;
  }
  return false;
}

bool ReadY4m(std::ifstream& in, VideoClip& clip, std::string& error) {
  std::string header;
  if (!ReadLine(in, header) || !header.starts_with("YUV4MPEG2")) {
    error = "no YUV4MPEG2 header";
    return false;
  }
  int64_t width = 0, height = 0;
  std::istringstream tags(header.substr(9));
  std::string tag, colorSpace;
  int64_t rateNum = 0, rateDen = 0;
  while (tags >> tag) {
    std::string value = tag.substr(1);
    switch (tag[0]) {
      case 'W':
        width = ParseInt64(value).value_or(0);
        break;
      case 'H':
        height = ParseInt64(value).value_or(0);
        break;
      case 'F': {
        auto colon = value.find(':');
        if (colon != std::string::npos) {
          rateNum = ParseInt64(value.substr(0, colon)).value_or(0);
          rateDen = ParseInt64(value.substr(colon + 1)).value_or(0);
        }
        break;
      }
      case 'C':
        colorSpace = value;
        break;
      default:
        break;
    }
  }
  if (width <= 0 || height <= 0 || rateNum <= 0 || rateDen <= 0) {
    error = "the header lacks a size or a frame rate";
    return false;
  }
  if (width > kMaxSide || height > kMaxSide) {
    error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
            " is larger than " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide);
    return false;
  }
  clip.width = static_cast<int>(width);
  clip.height = static_cast<int>(height);
  int64_t bytes = 0;
  if (!FrameBytes(colorSpace, clip.width, clip.height, bytes)) {
    error = "unknown colour space \"" + colorSpace.substr(0, 16) + "\"";
    return false;
  }
  clip.frameRate = static_cast<double>(rateNum) / static_cast<double>(rateDen);
  const std::streamoff dataStart = in.tellg();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(dataStart);
  std::string frameHeader;
  if (dataStart < 0 || size < 0) {
    error = "cannot be read";
    return false;
  }
  while (in.tellg() < size) {
    if (!ReadLine(in, frameHeader) || !frameHeader.starts_with("FRAME")) {
      error = "frame " + std::to_string(clip.frameCount) + " does not start with FRAME";
      return false;
    }
    std::streamoff at = in.tellg();
    if (bytes > size - at) {
      error = "frame " + std::to_string(clip.frameCount) + " is cut short";
      return false;
    }
    in.seekg(at + bytes);
    clip.frameCount++;
  }
  clip.length = static_cast<double>(clip.frameCount) / clip.frameRate;
  return true;
}

}  // namespace

VideoClipRef ReadVideoClip(const std::filesystem::path& file, std::string contentPath,
                           std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be opened";
    return nullptr;
  }
  auto clip = std::make_shared<VideoClip>();
  clip->name = file.stem().string();
  clip->path = std::move(contentPath);
  if (file.extension() == ".y4m" && !ReadY4m(in, *clip, error)) return nullptr;
  return clip;
}

}  // namespace minihub
