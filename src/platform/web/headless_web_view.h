// HeadlessWebViewBackend: the web view of the headless build. It draws nothing; it checks that
// the page exists in the built-in assets folder and reports page started, then page finished
// with 200 (or 404 for a missing page), both on the next frame. It keeps the pages it loaded
// for the back button and the last look for tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/web/web_view_backend.h"

namespace minihub {

class HeadlessWebViewBackend : public WebViewBackend {
 public:
  HeadlessWebViewBackend(std::filesystem::path contentDir, Reports reports);

  void Load(const std::string& url) override;
  void Reload() override;
  bool GoBack() override;
  void SetLook(const WebViewLook& look) override { look_ = look; }

  const WebViewLook& look() const { return look_; }
  const std::vector<std::string>& history() const { return history_; }

 private:
  void Open(const std::string& url);

  std::filesystem::path contentDir_;
  Reports reports_;
  std::vector<std::string> history_;
  WebViewLook look_;
};

class HeadlessWebViewPlatform : public WebViewPlatform {
 public:
  std::unique_ptr<WebViewBackend> Create(const std::filesystem::path& contentDir,
                                         WebViewBackend::Reports reports) override {
    return std::make_unique<HeadlessWebViewBackend>(contentDir, std::move(reports));
  }
};

}  // namespace minihub
