// The dynamic-link service as the app needs it: link components built from a deep link, the
// long link made from them locally, a short link requested from the service, and the
// notification of a link that opened the app.
//
//   DynamicLinkService& links = DynamicLinkService::Of(engine);  // the simulation unless provided
//   auto result = links.GetShortLinkAsync(components, {});
//   result->ContinueOnFrameThread([](const ShortLinkResult& r) { ... });
//   links.OnDynamicLinkReceived.Subscribe(handler);            // called on the service's thread
//
// Incoming links reach their handlers on a thread of the service's own, never the frame
// thread; short-link completions are delivered on the frame thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace minihub {

class Engine;

struct AndroidParameters {
  std::string packageName;
};

struct IOSParameters {
  std::string bundleId;
  std::string appStoreId;
};

struct SocialMetaTagParameters {
  std::string title;
  std::string description;
  std::string imageUrl;
};

struct DynamicLinkComponents {
  std::string link;             // the deep link the app reads back
  std::string domainUriPrefix;  // the service's domain for this app
  AndroidParameters androidParameters;
  IOSParameters iosParameters;
  SocialMetaTagParameters socialMetaTagParameters;

  // The long dynamic link: the prefix with every part as an escaped query parameter.
  std::string LongDynamicLink() const;
};

struct DynamicLinkOptions {
  enum class PathLength { Default, Short, Unguessable };
  PathLength pathLength = PathLength::Default;
};

struct ShortDynamicLink {
  std::string url;
  std::vector<std::string> warnings;
};

// A short-link request: done, failed (with an error text) or cancelled, once.
class ShortLinkResult : public std::enable_shared_from_this<ShortLinkResult> {
 public:
  enum class State { Running, Done, Failed, Cancelled };

  static std::shared_ptr<ShortLinkResult> Failed(const std::string& error);

  State state() const;
  bool isDone() const { return state() != State::Running; }
  bool IsCanceled() const { return state() == State::Cancelled; }
  bool IsFaulted() const { return state() == State::Failed; }
  std::string error() const;
  ShortDynamicLink result() const;

  // Runs next on the frame thread (the engine's next frame) once the request has ended.
  void ContinueOnFrameThread(Engine& engine, std::function<void(const ShortLinkResult&)> next);

  // For services: ends the request (once; later calls are ignored). Called through a
  // shared_ptr that someone holds.
  void Finish(State state, ShortDynamicLink link, std::string error);

 private:
  mutable std::mutex mutex_;
  State state_ = State::Running;
  ShortDynamicLink link_;
  std::string error_;
  struct Continuation {
    Engine* engine;
    std::function<void(const ShortLinkResult&)> next;
  };
  std::vector<Continuation> continuations_;
};

struct ReceivedDynamicLink {
  std::string url;  // the text the link was received with
};

class DynamicLinkService {
 public:
  virtual ~DynamicLinkService() = default;

  // Raised on the service's own thread for every link that opens the app.
  Event<ReceivedDynamicLink> OnDynamicLinkReceived;

  virtual std::shared_ptr<ShortLinkResult> GetShortLinkAsync(
      const DynamicLinkComponents& components, const DynamicLinkOptions& options) = 0;

  static DynamicLinkService& Of(Engine& engine);
};

}  // namespace minihub
