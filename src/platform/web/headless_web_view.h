// HeadlessWebViewBackend: the web view of the headless build. It draws nothing; it checks that
// the page exists in the built-in assets folder and reports page started, then page finished
// with 200 (or 404 for a missing page), both on the next frame. It keeps the pages it loaded
// for the back button and the last look for tests. It runs no script: a test (or the runner's
// `web say`) speaks for the page with PageSays, and reads what the page was sent in toPage().
#pragma once

#include <filesystem>
#include <string>
#include <utility>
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
  void PostToPage(const std::string& json) override { toPage_.push_back(json); }

  // The page sends `text`, as a page's script would.
  void PageSays(const std::string& text) {
    if (reports_.pageMessage) reports_.pageMessage(text);
  }
  const std::vector<std::string>& toPage() const { return toPage_; }
  // What the page was sent since the last call.
  std::vector<std::string> TakeToPage() { return std::exchange(toPage_, {}); }

  const WebViewLook& look() const { return look_; }
  const std::vector<std::string>& history() const { return history_; }

 private:
  void Open(const std::string& url);

  std::filesystem::path contentDir_;
  Reports reports_;
  std::vector<std::string> history_;
  std::vector<std::string> toPage_;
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
