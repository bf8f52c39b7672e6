// Which build the platform-dependent components act as. Android is the reference; the iOS
// build mirrors it where a component has an iOS side; every other platform acts as Android.
#pragma once

namespace minihub {

enum class BuildPlatform { Android, IOS, WP8 };

// From the running app's platform name (Engine::app()).
BuildPlatform CurrentBuildPlatform();

}  // namespace minihub
