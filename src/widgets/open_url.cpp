/*
 * Decides by build platform at two moments: at scene start, whether the link stays visible, and on
 * a tap, which address goes to the app's opener.
 */
#include "widgets/open_url.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/ui/clickable.h"
#include "widgets/build_platform.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(OpenUrl);
MINIHUB_CLICKABLE(OpenUrl, OnClick);

void OpenUrl::OnSceneStart() {
  // A platform outside the three cases keeps this starting value, so it follows the Android flag.
  bool shown = android;
  switch (CurrentBuildPlatform()) {
    case BuildPlatform::Android:
      shown = android;
      break;
    case BuildPlatform::IOS:
      shown = IOS;
      break;
    case BuildPlatform::WP8:
      shown = WP8;
      break;
  }
  if (shown) return;
  // With disableParent the link's own flag is left alone, and a link without a parent hides
  // nothing.
  if (!disableParent) {
    object().SetActive(false);
  } else if (SceneObject* parent = object().parent()) {
    parent->SetActive(false);
  }
}

void OpenUrl::OnClick() {
  const std::string* url = &andoidURL;
  switch (CurrentBuildPlatform()) {
    case BuildPlatform::Android:
      url = &andoidURL;
      break;
    case BuildPlatform::IOS:
      url = &iosURL;
      break;
    case BuildPlatform::WP8:
      url = &wp8URL;
      break;
  }
  engine().app().OpenURL(*url);
}

}  // namespace minihub
