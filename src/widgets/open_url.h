// OpenUrl: a link button. Tapping it opens the address for the running platform through the
// platform's opener of external addresses (AppInfo::OpenURL). When its scene starts, a link
// switched off for the running platform hides its object, or its parent with disableParent.
//
// Android is the reference build: `android` and andoidURL; the iOS build ("IPhonePlayer") reads
// IOS and iosURL, a Windows Phone build WP8 and wp8URL. useStars is kept as a setting only.
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace minihub {

class OpenUrl : public Component {
 public:
  std::string andoidURL;
  std::string iosURL;
  std::string wp8URL;
  bool disableParent = false;
  bool android = true;
  bool IOS = true;
  bool WP8 = true;
  bool useStars = false;

  void OnSceneStart() override;
  void OnClick() override;

  static void DescribeFields(FieldTable<OpenUrl>& t) {
    t.Field("andoidURL", &OpenUrl::andoidURL)
        .Field("iosURL", &OpenUrl::iosURL)
        .Field("wp8URL", &OpenUrl::wp8URL)
        .Field("disableParent", &OpenUrl::disableParent)
        .Field("android", &OpenUrl::android)
        .Field("IOS", &OpenUrl::IOS)
        .Field("WP8", &OpenUrl::WP8)
        .Field("useStars", &OpenUrl::useStars);
  }
};

}  // namespace minihub
