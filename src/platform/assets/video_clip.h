// VideoClip: a video asset of the content folder, as the asset database reads it. The headless
// build decodes no pictures; it knows the clip's size, frame rate and length where the file's
// header tells them (YUV4MPEG2 ".y4m" files), and plays any other file as a clip of unknown
// length (0) that runs until it is stopped.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/fields.h"

namespace minihub {

struct VideoClip {
  std::string name;  // the file name without extension
  std::string path;  // content path, e.g. "videos/preview.y4m"
  int width = 0;
  int height = 0;
  double frameRate = 0;
  int64_t frameCount = 0;
  double length = 0;  // seconds; 0 when unknown
};

using VideoClipRef = std::shared_ptr<const VideoClip>;

// Reads a clip's header. Null, with the reason in `error`, when the file is missing or is a
// malformed ".y4m" file.
VideoClipRef ReadVideoClip(const std::filesystem::path& file, std::string contentPath,
                           std::string& error);

// In scene and data files a clip is its content path ("videos/preview.y4m") or null.
template <>
struct FieldCodec<VideoClipRef> {
  static void Read(const Json& j, VideoClipRef& out, FieldContext& c);
  static Json Write(const VideoClipRef& v);
};

}  // namespace minihub
