/*
 * Delivers incoming links to the handlers one at a time and answers short-link requests with a
 * configured outcome. With threads, Deliver runs on the service's own thread; without them, a
 * posted frame call or WaitDelivered drains the queue through DeliverQueued. Both ways end in
 * DeliverFront, and waiters learn of changes through changed_.
 */
#include "platform/sdk/links/simulated_dynamic_link_service.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/portable/threads.h"

namespace minihub {

SimulatedDynamicLinkService::SimulatedDynamicLinkService(Engine& engine) : engine_(engine) {
  if constexpr (kHasThreads) thread_ = std::thread([this] { Deliver(); });
}

SimulatedDynamicLinkService::~SimulatedDynamicLinkService() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that the delivery thread cannot miss it between testing its condition
    // and going to sleep. Links still queued are dropped, as Deliver tests this flag first.
    stopping_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

SimulatedDynamicLinkService& SimulatedDynamicLinkService::Install(Engine& engine) {
  if (auto* existing = engine.services().Get<SimulatedDynamicLinkService>()) return *existing;
  auto service = std::make_shared<SimulatedDynamicLinkService>(engine);
  engine.services().Provide<SimulatedDynamicLinkService>(service);
  engine.services().Provide<DynamicLinkService>(service);
  return *service;
}

void SimulatedDynamicLinkService::SetNextShortLink(ShortLinkResult::State outcome) {
  std::lock_guard lock(mutex_);
  nextOutcome_ = outcome;
}

void SimulatedDynamicLinkService::SetWarnings(std::vector<std::string> warnings) {
  std::lock_guard lock(mutex_);
  warnings_ = std::move(warnings);
}

void SimulatedDynamicLinkService::Receive(std::string url) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(url));
  }
  changed_.notify_all();
  if constexpr (!kHasThreads) {
    // No thread of its own: the links are delivered in the next frame (or by WaitDelivered).
    engine_.Post([this, alive = std::weak_ptr(alive_)] {
      // The posted call can run after the service is gone; an expired token then keeps it from
      // touching this.
      if (alive.lock()) DeliverQueued();
    });
  }
}

void SimulatedDynamicLinkService::WaitDelivered() {
  if constexpr (!kHasThreads) DeliverQueued();
  std::unique_lock lock(mutex_);
  // An empty queue is not enough, because the last link leaves it before its handlers run. A
  // handler must not call this: it would wait for its own delivery to end.
  changed_.wait(lock, [this] { return queue_.empty() && !delivering_; });
}

std::vector<DynamicLinkComponents> SimulatedDynamicLinkService::ShortLinkRequests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

std::shared_ptr<ShortLinkResult> SimulatedDynamicLinkService::GetShortLinkAsync(
    const DynamicLinkComponents& components, const DynamicLinkOptions& /*options*/) {
  auto result = std::make_shared<ShortLinkResult>();
  ShortLinkResult::State outcome;
  ShortDynamicLink link;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(components);
    outcome = nextOutcome_;
    // The number rises for failed and cancelled requests too: prefix "p" gives "p/s1", then
    // "p/s2".
    link.url = components.domainUriPrefix + "/s" + IntText(++shortLinks_);
    link.warnings = warnings_;
  }
  std::string error;
  if (outcome == ShortLinkResult::State::Failed)
    error = "Short link request refused by the link service";
  // The request ends in the next frame, as a network round trip would.
  engine_.Post([result, outcome, link, error] { result->Finish(outcome, link, error); });
  return result;
}

void SimulatedDynamicLinkService::Deliver() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) return;
    DeliverFront(lock);
  }
}

void SimulatedDynamicLinkService::DeliverQueued() {
  StandInThread deliveryThread;
  std::unique_lock lock(mutex_);
  while (!queue_.empty() && !delivering_) DeliverFront(lock);
}

void SimulatedDynamicLinkService::DeliverFront(std::unique_lock<std::mutex>& lock) {
  ReceivedDynamicLink link{std::move(queue_.front())};
  queue_.pop_front();
  delivering_ = true;
  // Handlers run without the lock, so they can call Receive or change the knobs without a
  // deadlock.
  lock.unlock();
  try {
    OnDynamicLinkReceived.Raise(link);
  } catch (...) {
    // An exception leaving here would end the process on the delivery thread, so it is logged and
    // the next link still gets its turn.
    Engine::LogException("Dynamic link handler", std::current_exception());
  }
  lock.lock();
  delivering_ = false;
  changed_.notify_all();
}

}  // namespace minihub
