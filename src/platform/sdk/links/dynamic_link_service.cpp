/*
 * Builds long dynamic links and carries a short-link request from running to its single end.
 * Callbacks registered while the request runs are stored, and Finish posts them to their engines;
 * those registered later are posted at once. The mutex guards state, link, error and stored
 * callbacks together, and no callback runs under it.
 */
#include "platform/sdk/links/dynamic_link_service.h"

#include "platform/engine/engine.h"
#include "platform/sdk/links/simulated_dynamic_link_service.h"

namespace minihub {

namespace {

// Escapes everything but the unreserved characters of a URL.
std::string Escape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because a negative char would be invalid for isalnum and would give a wrong index
  // into hex.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high four bits come first, then the low four: a space, 0x20, becomes "%20", and each
      // byte of a UTF-8 character gets its own triple.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string DynamicLinkComponents::LongDynamicLink() const {
  // The prefix goes in as it is and only the values are escaped: prefix "P" and link "a b" give
  // "P/?link=a%20b". The link is written even when empty, the parts below only when they have a
  // value.
  std::string url = domainUriPrefix + "/?link=" + Escape(link);
  auto add = [&url](const char* name, const std::string& value) {
    if (!value.empty()) url += std::string("&") + name + "=" + Escape(value);
  };
  add("android", androidParameters.packageName);
  add("ios", iosParameters.bundleId);
  add("store", iosParameters.appStoreId);
  add("title", socialMetaTagParameters.title);
  add("description", socialMetaTagParameters.description);
  add("image", socialMetaTagParameters.imageUrl);
  return url;
}

std::shared_ptr<ShortLinkResult> ShortLinkResult::Failed(const std::string& error) {
  auto result = std::make_shared<ShortLinkResult>();
  result->Finish(State::Failed, {}, error);
  return result;
}

ShortLinkResult::State ShortLinkResult::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::string ShortLinkResult::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

ShortDynamicLink ShortLinkResult::result() const {
  std::lock_guard lock(mutex_);
  return link_;
}

void ShortLinkResult::ContinueOnFrameThread(Engine& engine,
                                            std::function<void(const ShortLinkResult&)> next) {
  {
    std::lock_guard lock(mutex_);
    // The test and the push share one lock. Otherwise Finish could run between them and the
    // callback would never be posted.
    if (state_ == State::Running) {
      continuations_.push_back({&engine, std::move(next)});
      return;
    }
  }
  // Even when the request has already ended, next is posted and not called here, so callers see
  // the same order either way.
  engine.Post([self = shared_from_this(), next = std::move(next)] { next(*self); });
}

void ShortLinkResult::Finish(State state, ShortDynamicLink link, std::string error) {
  std::vector<Continuation> continuations;
  {
    std::lock_guard lock(mutex_);
    // The first ending wins, and Running does not count as one.
    if (state_ != State::Running || state == State::Running) return;
    state_ = state;
    link_ = std::move(link);
    error_ = std::move(error);
    // Taken out under the lock so that the posting below happens without it.
    continuations.swap(continuations_);
  }
  // The posted work holds the result, never the other way round: nothing keeps itself alive.
  for (Continuation& c : continuations)
    c.engine->Post([self = shared_from_this(), next = std::move(c.next)] { next(*self); });
}

DynamicLinkService& DynamicLinkService::Of(Engine& engine) {
  if (auto* service = engine.services().Get<DynamicLinkService>()) return *service;
  return SimulatedDynamicLinkService::Install(engine);
}

}  // namespace minihub
