// The .y4m reader on any file: a clip whose sizes fit the file, or a reason, never a crash.
#include <cstdlib>

#include "content_fixture.h"
#include "platform/assets/video_clip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace minihub;
  static fuzz::ContentFixture fixture;
  std::filesystem::path file = fixture.Write("videos/fuzz.y4m", fuzz::Bytes(data, size));
  std::string error;
  VideoClipRef clip = ReadVideoClip(file, "videos/fuzz.y4m", error);
  if (clip) {
    if (clip->width <= 0 || clip->height <= 0 || clip->frameRate <= 0) std::abort();
    if (clip->frameCount < 0 || static_cast<size_t>(clip->frameCount) > size) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
