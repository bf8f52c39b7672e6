/*
 * Measures a video file without decoding any picture. ReadVideoClip opens the file and sets the
 * clip's name and path; for a .y4m file it then has ReadY4m take size and rate from the header and
 * count the frames, jumping over each picture by the size FrameBytes works out. A file with
 * another extension is only opened, so its clip carries no measurements. A null result comes with
 * a text in error.
 */
#include "platform/media/video_clip.h"

#include <fstream>
#include <sstream>

#include "platform/engine/text.h"

namespace minihub {
namespace {

// Bytes of one picture for a YUV4MPEG2 colour space ("C" tag; 4:2:0 when absent).
bool FrameBytes(const std::string& colorSpace, int64_t width, int64_t height, int64_t& bytes) {
  int64_t luma = width * height;
  // Halves round up, so an odd edge keeps its chroma sample: 5x3 in 4:2:0 has 15 luma bytes and
  // two 3x2 chroma planes, 27 bytes in all.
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

bool ReadY4m(std::ifstream& in, VideoClip& clip, std::string& error) {
  std::string header;
  if (!std::getline(in, header) || !header.starts_with("YUV4MPEG2")) {
    error = "no YUV4MPEG2 header";
    return false;
  }
  std::istringstream tags(header.substr(9));
  std::string tag, colorSpace;
  int64_t rateNum = 0, rateDen = 0;
  while (tags >> tag) {
    std::string value = tag.substr(1);
    switch (tag[0]) {
      case 'W':
        clip.width = static_cast<int>(ParseInt(value).value_or(0));
        break;
      case 'H':
        clip.height = static_cast<int>(ParseInt(value).value_or(0));
        break;
      // The rate is a ratio, so 30000:1001 gives about 29.97. Without a colon both parts stay 0
      // and the check after the loop refuses the file.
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
  // Unreadable numbers were turned into 0, so this catches them along with missing tags, and keeps
  // the divisions below away from zero.
  if (clip.width <= 0 || clip.height <= 0 || rateNum <= 0 || rateDen <= 0) {
    error = "the header lacks a size or a frame rate";
    return false;
  }
  int64_t bytes = 0;
  if (!FrameBytes(colorSpace, clip.width, clip.height, bytes)) {
    error = "unknown colour space \"" + colorSpace + "\"";
    return false;
  }
  clip.frameRate = static_cast<double>(rateNum) / static_cast<double>(rateDen);
  const std::streamoff dataStart = in.tellg();
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  in.seekg(dataStart);
  std::string frameHeader;
  // Each round reads one FRAME line, which may carry parameters after the word, then skips the
  // picture. At 4x2 in 4:2:0 a picture takes 12 bytes, so a bare "FRAME" line and its newline make
  // it 18 bytes a frame.
  while (in.tellg() < size) {
    if (!std::getline(in, frameHeader) || !frameHeader.starts_with("FRAME")) {
      error = "frame " + std::to_string(clip.frameCount) + " does not start with FRAME";
      return false;
    }
    std::streamoff next = in.tellg() + static_cast<std::streamoff>(bytes);
    // Seeking past the end of a file need not fail, so a truncated picture has to be caught here;
    // next equal to size is a complete last frame.
    if (next > size) {
      error = "frame " + std::to_string(clip.frameCount) + " is cut short";
      return false;
    }
    in.seekg(next);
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
