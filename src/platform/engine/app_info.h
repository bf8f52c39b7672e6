// What the app knows about where it runs: platform, language, product, editor or device, and
// the opening of external addresses (which the host decides how to carry out).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace minihub {

struct AppInfo {
  std::string platform = "Android";  // "Android", "IPhonePlayer", "LinuxPlayer", ...
  std::string systemLanguage = "English";
  std::string productName = "minihub";
  std::string version = "1.0";
  bool isEditor = false;  // running inside an authoring tool rather than on a device

  // Every address the app asked to open, in order (the host also gets each one).
  std::vector<std::string> openedUrls;
  std::function<void(const std::string&)> urlOpener;

  void OpenURL(const std::string& url) {
    openedUrls.push_back(url);
    if (urlOpener) urlOpener(url);
  }
};

}  // namespace minihub
