/*
 * Keeps loaded addresses as a stack whose last entry is the current page, and answers a load, a
 * reload or a step back by looking for the file on disk and calling the report callbacks before
 * returning.
 */
#include "platform/web/headless_web_view.h"

#include <system_error>

#include "platform/assets/asset_url.h"

namespace minihub {

namespace {
constexpr int kStatusOk = 200;
constexpr int kStatusNotFound = 404;
}  // namespace

HeadlessWebViewBackend::HeadlessWebViewBackend(std::filesystem::path contentDir, Reports reports)
    : contentDir_(std::move(contentDir)), reports_(std::move(reports)) {}

void HeadlessWebViewBackend::Load(const std::string& url) {
  history_.push_back(url);
  Open(url);
}

void HeadlessWebViewBackend::Reload() {
  if (!history_.empty()) Open(history_.back());
}

bool HeadlessWebViewBackend::GoBack() {
  // With [a, b] the pop leaves a, which is opened again; with a single entry the history stays as
  // it is.
  if (history_.size() < 2) return false;
  history_.pop_back();
  Open(history_.back());
  return true;
}

void HeadlessWebViewBackend::Open(const std::string& url) {
  std::error_code error;
  auto path = AssetPathOfUrl(contentDir_, url);
  bool found = path && std::filesystem::is_regular_file(*path, error);
  if (reports_.pageStarted) reports_.pageStarted(url);
  if (reports_.pageFinished) reports_.pageFinished(found ? kStatusOk : kStatusNotFound, url);
}

}  // namespace minihub
