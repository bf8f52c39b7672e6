/*
 * Maps the running app's platform name to a build by exact match; any unlisted name, an empty one
 * included, gives Android.
 */
#include "widgets/build_platform.h"

#include "platform/engine/engine.h"

namespace minihub {

BuildPlatform CurrentBuildPlatform() {
  const std::string& platform = Engine::Current().app().platform;
  if (platform == "IPhonePlayer") return BuildPlatform::IOS;
  if (platform == "WP8Player") return BuildPlatform::WP8;
  return BuildPlatform::Android;
}

}  // namespace minihub
