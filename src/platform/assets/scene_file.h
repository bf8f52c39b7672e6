// Scene files: scenes as JSON under the content's scenes/ folder.
//
//   {
//     "objects": [
//       { "name": "Canvas", "children": [
//           { "name": "Coins", "position": [0, 600],
//             "components": [ { "type": "Label", "settings": { "text": "0" } } ] } ] },
//       { "name": "Economy", "active": true,
//         "components": [ { "type": "RewardedVideoController",
//                           "settings": { "currencyLabel": "Canvas/Coins" } } ] }
//     ]
//   }
//
// An object has a name and optionally "active", "position" ([x, y] or [x, y, z]), "components"
// and "children". A component has a registered "type", optionally "enabled" and "settings" (its
// declared fields). Any unknown type, key or field, or a value of the wrong type, is an error
// that names the file, the object path and the field, and nothing of the scene is loaded. So is
// a file that expands (through its prefabs) to more than kMaxObjects objects, and a scene or
// prefab file that a link takes out of the content folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/scene_manager.h"

namespace minihub {

class SceneFiles {
 public:
  // Far above any real scene (hundreds of objects; the benchmarks' largest, about ten thousand),
  // low enough that a file of nested prefabs cannot exhaust memory.
  static constexpr size_t kMaxObjects = 100000;

  // Makes every "<directory>/<name>.json" loadable by name through the scene manager, with a
  // preparation for background loads.
  static void Install(SceneManager& scenes, const std::filesystem::path& directory);
  // The builder for one file; it reads the file each time the scene is loaded.
  static SceneBuilder BuilderFor(const std::filesystem::path& file);
  // The same in two parts for a background load: the preparation reads and parses the file (on
  // a worker), the builder it returns makes the scene from what was read.
  static ScenePreparation PreparationFor(const std::filesystem::path& file);
  // The scene names of a folder, in name order.
  static std::vector<std::string> List(const std::filesystem::path& directory);
};

}  // namespace minihub
