// Resources: the resource folders of the content (content/Resources/<folder>), loaded whole.
//
//   for (const AudioClipRef& clip : Resources::LoadAllAudioClips("Sounds")) table[clip->name] =
//   clip;
//
// Files are taken in name order (bytewise), so the order is the same on every machine. A missing
// or empty folder, a file that is not audio, or a second clip of a name already loaded, is
// logged as a warning and left out; the rest load.
#pragma once

#include <string_view>
#include <vector>

#include "platform/assets/audio_clip.h"

namespace minihub {

struct Resources {
  static std::vector<AudioClipRef> LoadAllAudioClips(std::string_view folder);
};

}  // namespace minihub
