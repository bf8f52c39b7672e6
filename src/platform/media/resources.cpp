/*
 * Turns a folder name into a path under "Resources/" and leaves the loading to the running
 * Engine's asset database.
 */
#include "platform/media/resources.h"

#include <string>

#include "platform/assets/asset_database.h"
#include "platform/engine/engine.h"

namespace minihub {

std::vector<AudioClipRef> Resources::LoadAllAudioClips(std::string_view folder) {
  return Engine::Current().assets().LoadAllAudioClips("Resources/" + std::string(folder));
}

}  // namespace minihub
