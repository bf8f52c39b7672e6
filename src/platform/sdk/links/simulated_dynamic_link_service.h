// SimulatedDynamicLinkService: the dynamic-link service of the headless build and of tests.
//
//   auto& links = SimulatedDynamicLinkService::Install(engine);
//   links.SetNextShortLink(ShortLinkResult::State::Failed);   // or Done, Cancelled
//   links.Receive("https://.../?10_20");                     // delivered on the service's thread
//   links.WaitDelivered();                                   // every received link handled
//
// A short-link request ends in the frame after it was made (its continuation one frame later,
// on the frame thread), with the outcome chosen for it: done gives the prefix followed by
// "/s" and a running number. Received links are queued and delivered in order by one thread
// that the service owns and joins when it is destroyed; in a build without threads, in the
// next frame or by WaitDelivered, on a stand-in thread (platform/portable/threads.h).
#pragma once

#include <condition_variable>
#include <deque>
#include <thread>

#include "platform/sdk/links/dynamic_link_service.h"

namespace minihub {

class SimulatedDynamicLinkService : public DynamicLinkService {
 public:
  explicit SimulatedDynamicLinkService(Engine& engine);
  ~SimulatedDynamicLinkService() override;

  static SimulatedDynamicLinkService& Install(Engine& engine);

  void SetNextShortLink(ShortLinkResult::State outcome);
  void SetWarnings(std::vector<std::string> warnings);
  void Receive(std::string url);
  void WaitDelivered();

  std::thread::id deliveryThread() const { return thread_.get_id(); }
  std::vector<DynamicLinkComponents> ShortLinkRequests() const;

  std::shared_ptr<ShortLinkResult> GetShortLinkAsync(const DynamicLinkComponents& components,
                                                     const DynamicLinkOptions& options) override;

 private:
  void Deliver();
  void DeliverQueued();
  void DeliverFront(std::unique_lock<std::mutex>& lock);

  Engine& engine_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  ShortLinkResult::State nextOutcome_ = ShortLinkResult::State::Done;
  std::vector<std::string> warnings_;
  int shortLinks_ = 0;
  std::vector<DynamicLinkComponents> requests_;
  std::deque<std::string> queue_;
  bool delivering_ = false;
  bool stopping_ = false;
  std::thread thread_;
  std::shared_ptr<int> alive_ = std::make_shared<int>();  // without threads: for posted deliveries
};

}  // namespace minihub
