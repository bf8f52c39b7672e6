// OpenLocalURL: the web-game loader of a game scene.
//
//   When created: takes the launch parameter that OpenScene stored (and deletes it); it names
//   the folder of the page inside the built-in assets folder.
//   When its scene starts, with loadOnStart: loads pathToIndex + "/index.html" into webView and
//   shows it. LoadLocalUrl() loads it on demand (without showing it unless loadOnStart is set).
//
// The stored parameter comes from the persistent store, which code outside the app can write,
// so it is taken only when it is a plain folder name that stays inside the assets folder
// (IsPageFolderName, and no link out of the folder); anything else is refused with a warning
// that names it, the key is deleted all the same and the component's own pathToIndex is used.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/web/web_view.h"

namespace minihub {

class OpenLocalURL : public Component {
 public:
  static constexpr const char* kDefaultFolder = "local_www2";
  static constexpr const char* kPageName = "/index.html";

  bool loadOnStart = false;
  Ref<WebView> webView;
  std::string pathToIndex = kDefaultFolder;
  std::string sceneParamenerPrefKey = "SceneParameter";

  void LoadLocalUrl();

  void OnCreated() override;
  void OnSceneStart() override;

  static void DescribeFields(FieldTable<OpenLocalURL>& t) {
    t.Field("loadOnStart", &OpenLocalURL::loadOnStart)
        .Field("webView", &OpenLocalURL::webView)
        .Field("pathToIndex", &OpenLocalURL::pathToIndex)
        .Field("sceneParamenerPrefKey", &OpenLocalURL::sceneParamenerPrefKey);
  }
};

// Why `name` cannot be the folder of a page at the top of the assets folder (empty when it
// can): it must be one plain folder name of at most 255 bytes, with no separator, no "." or
// "..", no control character (NUL included) and no percent sign (an address-encoded form of any
// of these).
std::string PageFolderNameProblem(std::string_view name);

}  // namespace minihub
