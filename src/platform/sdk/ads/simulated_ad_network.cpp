/*
 * Plays the part of an ad SDK by answering the app's calls with reports taken from queues or
 * defaults. A call changes counters and unit state at once, then hands a closure to Schedule; Pump
 * runs that closure in a later frame, where it updates the flags, prints a line and raises the
 * event. A show goes through BeginShow, which uses up the loaded ad and settles who ends it: a
 * queued or default ending, the viewer through EndShownAd, or the tester. In hand mode Schedule
 * discards its closures, and Report and ReportInitialised raise the events directly.
 */
#include "platform/sdk/ads/simulated_ad_network.h"

#include <algorithm>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/session/session_commands.h"
#include "platform/ui/draw_list.h"

namespace minihub {

namespace {
void Print(const std::string& line) {
  Transcript::Print("[ads] " + line);
}
}  // namespace

const char* AdEndingName(AdEnding ending) {
  switch (ending) {
    case AdEnding::Rewarded:
      return "reward";
    case AdEnding::Closed:
      return "close";
    case AdEnding::FailedToDisplay:
      return "fail-display";
    case AdEnding::RewardAfterClose:
      return "reward-after-close";
  }
  // Reached only by a value outside the enumerators; with no default label, a compiler that checks
  // switches can point out a new ending left unnamed.
  return "?";
}

SimulatedAdNetwork& SimulatedAdNetwork::Install(Engine& engine) {
  // A second call returns the network already provided, with its queues and counters as they are.
  if (auto* existing = engine.services().Get<SimulatedAdNetwork>()) return *existing;
  // The object must be owned by a shared_ptr, because EnsurePump takes weak_from_this. One object
  // is then provided under four types, so they share one state.
  auto network = std::make_shared<SimulatedAdNetwork>(engine);
  engine.services().Provide<SimulatedAdNetwork>(network);
  engine.services().Provide<AdMediationSdk>(network);
  engine.services().Provide<ScreenOverApp>(network);
  engine.services().Provide<ScreenOverlay>(network);
  return *network;
}

void SimulatedAdNetwork::QueueLoadResults(AdFormat format,
                                          const std::vector<AdLoadResult>& results) {
  // Results are added behind those still queued for the format, so repeated calls extend the
  // script instead of replacing it.
  auto& queue = loadResults_[format];
  queue.insert(queue.end(), results.begin(), results.end());
}

int SimulatedAdNetwork::loadRequests(AdFormat format) const {
  // Looked up with find because operator[] would insert an entry and is not available in a const
  // method.
  auto it = loadRequests_.find(format);
  return it == loadRequests_.end() ? 0 : it->second;
}

int SimulatedAdNetwork::shows(AdFormat format) const {
  auto it = shows_.find(format);
  return it == shows_.end() ? 0 : it->second;
}

bool SimulatedAdNetwork::IsLoaded(AdFormat format, const std::string& adUnitId) const {
  auto it = loaded_.find({format, adUnitId});
  // A unit whose ad was shown keeps an entry holding false, so being present in the map does not
  // mean being ready.
  return it != loaded_.end() && it->second;
}

void SimulatedAdNetwork::Called(std::string call, const std::string& adUnitId) {
  // The transcript line never names the unit (account configuration); the console's list does.
  if (hand_) Print("asked: " + call);
  // With an empty identifier the call stands alone, with no trailing space.
  calls_.push_back(adUnitId.empty() ? std::move(call) : call + " " + adUnitId);
}

size_t SimulatedAdNetwork::SetHandMode(bool hand) {
  hand_ = hand;
  if (!hand) return 0;
  // Takes the whole list and leaves it empty. Flags are not rolled back: an ad already on screen
  // stays so until a closed or display-failed report is sent.
  return std::exchange(pending_, {}).size();
}

// Delivery: a pump posted to the frame thread once per frame while reports are pending.

void SimulatedAdNetwork::Schedule(double delay, std::function<void()> deliver) {
  if (hand_) return;  // the tester sends every report
  // A negative delay counts as 0. The frame number holds back even a zero delay until a later
  // frame, and the order number settles ties between equal due times.
  pending_.push_back({engine_.time().exactUnscaledTime + std::max(0.0, delay), nextOrder_++,
                      engine_.time().frameCount, std::move(deliver)});
  EnsurePump();
}

void SimulatedAdNetwork::EnsurePump() {
  // At most one pump is posted at a time, however many reports are scheduled in a frame.
  if (pumpPosted_) return;
  pumpPosted_ = true;
  // The posted task holds a weak pointer, so it neither keeps the network alive nor touches it
  // once it is gone.
  engine_.Post([weak = weak_from_this()] {
    if (auto network = weak.lock()) network->Pump();
  });
}

void SimulatedAdNetwork::Pump() {
  // Cleared before delivery so that EnsurePump can post again. Left set, it would make each later
  // EnsurePump return early and no further report would arrive.
  pumpPosted_ = false;
  double now = engine_.time().exactUnscaledTime;
  int32_t frame = engine_.time().frameCount;
  // Due reports are moved out of pending_ before any of them runs, because a delivery may call
  // Schedule and grow pending_, which would invalidate iterators into it.
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // The small tolerance absorbs rounding in the clock sums. A report scheduled with delay 0 in
    // frame 7 is due at once but fails the frame test until frame 8.
    if (it->due <= now + 1e-9 && it->frame < frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // pending_ is in scheduling order, not due order. With order 3 due at 5.0 and order 4 due at
  // 4.0, order 4 goes first; equal times fall back to the order number, since std::sort is not
  // stable.
  std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  // A report may schedule more; those wait for a later frame.
  for (Pending& report : due) {
    // A throwing subscriber is logged and costs only its own report: the rest of the batch still
    // goes out and the pump is still posted again below.
    try {
      report.deliver();
    } catch (...) {
      Engine::LogException("Ad network report", std::current_exception());
    }
  }
  if (!pending_.empty()) EnsurePump();
}

void SimulatedAdNetwork::InitializeSdk() {
  Called("initialise");
  initializeCalls_++;
  Schedule(initDelay_, [this] {
    // Set before the event, so a subscriber that asks IsInitialized from its handler gets true.
    initialized_ = true;
    Print("initialised");
    OnSdkInitialized.Raise(AdSdkConfiguration{"US"});
  });
}

// Called when a load is delivered, not when it is requested, so results queued during the latency
// still count. With {Failure(3), Fill()} queued, the first load fails with 3, the second fills,
// and the third follows fill_.
AdLoadResult SimulatedAdNetwork::NextLoadResult(AdFormat format) {
  auto& queue = loadResults_[format];
  if (!queue.empty()) {
    AdLoadResult result = queue.front();
    queue.pop_front();
    return result;
  }
  return fill_ ? AdLoadResult::Fill() : AdLoadResult::Failure(kNoFillErrorCode);
}

AdEnding SimulatedAdNetwork::TakeEnding() {
  // The default is not used up, unlike a queued ending, which is removed here; NextEnding only
  // looks.
  if (endings_.empty()) return defaultEnding_;
  AdEnding ending = endings_.front();
  endings_.pop_front();
  return ending;
}

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
  loadRequests_[format]++;
  // The unit is captured by value because the caller's string may be gone by the time the report
  // is delivered.
  Schedule(loadLatency_, [this, format, adUnitId] {
    AdLoadResult result = NextLoadResult(format);
    bool interstitial = format == AdFormat::Interstitial;
    if (result.filled) {
      // Marked ready before the event, so a handler may show the ad straight away.
      loaded_[{format, adUnitId}] = true;
      Print(std::string(AdFormatName(format)) + " loaded");
      (interstitial ? OnInterstitialLoaded : OnRewardedLoaded).Raise(adUnitId);
    } else {
      // A failure leaves loaded_ alone, so an ad the unit already had stays ready.
      Print(std::string(AdFormatName(format)) + " failed to load: " + IntText(result.errorCode));
      (interstitial ? OnInterstitialLoadFailed : OnRewardedLoadFailed)
          .Raise(adUnitId, result.errorCode);
    }
  });
}

void SimulatedAdNetwork::LoadInterstitial(const std::string& adUnitId) {
  Called("load interstitial", adUnitId);
  // Remembers the unit for Report, which names a format and no unit. This matters in hand mode,
  // where the load below is counted but schedules nothing.
  Used(AdFormat::Interstitial, adUnitId);
  Load(AdFormat::Interstitial, adUnitId);
}

void SimulatedAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
  Called("load rewarded", adUnitId);
  Used(AdFormat::Rewarded, adUnitId);
  Load(AdFormat::Rewarded, adUnitId);
}

bool SimulatedAdNetwork::IsInterstitialReady(const std::string& adUnitId) const {
  return IsLoaded(AdFormat::Interstitial, adUnitId);
}

bool SimulatedAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
  return IsLoaded(AdFormat::Rewarded, adUnitId);
}

void SimulatedAdNetwork::ScheduleDisplayFailure(AdFormat format, const std::string& adUnitId,
                                                int32_t code, bool endsShow) {
  Schedule(0, [this, format, adUnitId, code, endsShow] {
    // Cleared on delivery, so IsAdOnScreen stays true until the app is told. A refusal passes
    // false, since the ad of an earlier show may still be up.
    if (endsShow) onScreen_ = false;
    Print(std::string(AdFormatName(format)) + " failed to display: " + IntText(code));
    (format == AdFormat::Interstitial ? OnInterstitialDisplayFailed : OnRewardedDisplayFailed)
        .Raise(adUnitId, code);
  });
}

bool SimulatedAdNetwork::BeginShow(AdFormat format, const std::string& adUnitId,
                                   std::optional<AdEnding>& ending) {
  // One ad at a time is up in front of the viewer.
  if (!IsLoaded(format, adUnitId) || showing_) {
    // Refused before any state changes: the unit keeps its ad, if it has one, and the show is not
    // counted.
    ScheduleDisplayFailure(format, adUnitId, kNotReadyErrorCode, false);
    return false;
  }
  // The ad is used up whatever ending follows, so even a show that fails to display counts in
  // shows_ and needs a new load.
  loaded_[{format, adUnitId}] = false;
  shows_[format]++;
  onScreen_ = true;
  if (hand_) {
    // Empty with a true result means the show has begun and someone else ends it. No queued ending
    // is consumed in hand mode.
    ending.reset();
    return true;
  }
  // A queued ending takes precedence over the viewer, so a scripted show runs by itself even in
  // the desktop window.
  if (viewer_ && endings_.empty()) {
    showing_ = ShownAd{format, adUnitId, engine_.time().exactUnscaledTime};
    Print(std::string(AdFormatName(format)) + " shown, ends: viewer");
    ending.reset();
    return true;
  }
  ending = TakeEnding();
  Print(std::string(AdFormatName(format)) + " shown, ends: " + AdEndingName(*ending));
  if (ending == AdEnding::FailedToDisplay) {
    ScheduleDisplayFailure(format, adUnitId, kDisplayFailedErrorCode, true);
    return false;
  }
  return true;
}

void SimulatedAdNetwork::ShowInterstitial(const std::string& adUnitId) {
  Called("show interstitial", adUnitId);
  Used(AdFormat::Interstitial, adUnitId);
  std::optional<AdEnding> ending;
  // The second test guards the dereference, as BeginShow can succeed without an ending.
  if (BeginShow(AdFormat::Interstitial, adUnitId, ending) && ending)
    ScheduleEnding(AdFormat::Interstitial, adUnitId, *ending, showDuration_);
}

void SimulatedAdNetwork::ShowRewardedAd(const std::string& adUnitId) {
  Called("show rewarded", adUnitId);
  Used(AdFormat::Rewarded, adUnitId);
  std::optional<AdEnding> ending;
  if (!BeginShow(AdFormat::Rewarded, adUnitId, ending)) return;
  // Scheduled before the click and the ending. With a show duration of 0 all are due at the same
  // time, and this order puts displayed first.
  Schedule(0, [this, adUnitId] {
    Print("rewarded displayed");
    OnRewardedDisplayed.Raise(adUnitId);
  });
  if (clickOnShow_)
    Schedule(0, [this, adUnitId] {
      Print("rewarded clicked");
      OnRewardedClicked.Raise(adUnitId);
    });
  if (ending) ScheduleEnding(AdFormat::Rewarded, adUnitId, *ending, showDuration_);
}

bool SimulatedAdNetwork::EndShownAd(AdEnding ending) {
  if (!showing_) return false;
  // Emptied before anything is scheduled, so a second call finds no ad and returns false; one ad
  // cannot end twice. onScreen_ stays set until the report arrives.
  ShownAd shown = *std::exchange(showing_, std::nullopt);
  Print(std::string(AdFormatName(shown.format)) + " ended by the viewer: " + AdEndingName(ending));
  if (ending == AdEnding::FailedToDisplay)
    ScheduleDisplayFailure(shown.format, shown.adUnitId, kDisplayFailedErrorCode, true);
  else
    ScheduleEnding(shown.format, shown.adUnitId, ending, 0);
  return true;
}

void SimulatedAdNetwork::ScheduleEnding(AdFormat format, const std::string& adUnitId,
                                        AdEnding ending, double delay) {
  // Rewarded, Closed and RewardAfterClose all come to one closed report here; FailedToDisplay is
  // handled by the callers before this point.
  if (format == AdFormat::Interstitial) {
    Schedule(delay, [this, adUnitId] {
      onScreen_ = false;
      Print("interstitial closed");
      OnInterstitialClosed.Raise(adUnitId);
    });
    return;
  }
  auto reward = [this, adUnitId] {
    Print("reward earned");
    OnRewardEarned.Raise(adUnitId, AdReward{"coins", 1});
  };
  auto close = [this, adUnitId] {
    onScreen_ = false;
    Print("rewarded closed");
    OnRewardedClosed.Raise(adUnitId);
  };
  if (ending == AdEnding::RewardAfterClose) {
    // Both reports have the same due time, so the order of these two calls alone puts the close
    // before the reward.
    Schedule(delay, close);
    Schedule(delay, reward);
    return;
  }
  if (ending == AdEnding::Rewarded) Schedule(delay, reward);
  Schedule(delay, close);
}

void SimulatedAdNetwork::CreateBanner(const std::string& adUnitId, BannerPosition /*position*/) {
  Called("create banner", adUnitId);
  Used(AdFormat::Banner, adUnitId);
  bannerCreated_ = true;
  // Each scheduled banner load remembers its generation. If a second banner raises it from 1 to 2,
  // a load still waiting with 1 no longer matches and its chain of refreshes ends.
  uint64_t generation = ++bannerGeneration_;
  loadRequests_[AdFormat::Banner]++;
  Schedule(loadLatency_, [this, adUnitId, generation] {
    if (generation == bannerGeneration_) LoadBanner(adUnitId);
  });
}

void SimulatedAdNetwork::LoadBanner(const std::string& adUnitId) {
  AdLoadResult result = NextLoadResult(AdFormat::Banner);
  if (result.filled) {
    Print("banner loaded");
    OnBannerLoaded.Raise(adUnitId);
  } else {
    Print("banner failed to load: " + IntText(result.errorCode));
    OnBannerLoadFailed.Raise(adUnitId, result.errorCode);
  }
  // The period is read after each load, filled or failed. At 0 or less the chain stops, and a
  // period set afterwards takes effect with the next CreateBanner.
  if (bannerRefresh_ <= 0) return;
  uint64_t generation = bannerGeneration_;
  loadRequests_[AdFormat::Banner]++;
  Schedule(bannerRefresh_, [this, adUnitId, generation] {
    if (generation == bannerGeneration_) LoadBanner(adUnitId);
  });
}

void SimulatedAdNetwork::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  Called("colour banner", adUnitId);
  bannerColor_ = color;
}

void SimulatedAdNetwork::ShowBanner(const std::string& adUnitId) {
  Called("show banner", adUnitId);
  bannerVisible_ = true;
  Print("banner shown");
}

void SimulatedAdNetwork::HideBanner(const std::string& adUnitId) {
  Called("hide banner", adUnitId);
  bannerVisible_ = false;
  Print("banner hidden");
}

bool SimulatedAdNetwork::Covers(const Vector2& point) const {
  // Both flags are needed: a banner shown before it is created covers nothing.
  if (!bannerCreated_ || !bannerVisible_) return false;
  return BannerParts(bannerColor_, ScreenSpace::Of(engine_)).front().rect.Contains(point);
}

void SimulatedAdNetwork::Tapped(const Vector2& point) {
  // The parts are laid out again from the current screen for each tap. A tap elsewhere on the
  // strip does nothing.
  for (const BannerPart& part : BannerParts(bannerColor_, ScreenSpace::Of(engine_)))
    if (part.text == "Open" && part.rect.Contains(point)) return OpenAdvertiserPage();
}

void SimulatedAdNetwork::OpenAdvertiserPage() {
  if (advertiserPage_) return;
  Print("banner clicked: the advertiser's page opens");
  SceneObject& object = engine_.scenes().current().CreateObject("AdvertiserPage");
  WebView& view = object.AddComponent<WebView>();
  // Subscribed before the page is loaded, so a message sent while loading finds its handler.
  // Message types other than "close" are ignored.
  view.OnPageMessage.Subscribe(Delegate<void(WebView&, WebView::PageMessage)>::Bind(
      view, &advertiserPage_, [this](WebView&, WebView::PageMessage message) {
        if (message.type == "close") CloseAdvertiserPage();
      }));
  view.Load(view.AssetUrl(kAdvertiserPage));
  view.Show(false, WebViewEdge::None, 0);
  advertiserPage_ = view;
}

bool SimulatedAdNetwork::CloseAdvertiserPage() {
  WebView* view = advertiserPage_.get();
  // Emptied before the object is destroyed, so the network no longer counts as over the app on
  // account of this page.
  advertiserPage_ = {};
  // The false result lets CloseByBackButton report that the press was not used.
  if (view == nullptr) return false;
  Print("the advertiser's page closed");
  Destroy(view->object());
  return true;
}

bool SimulatedAdNetwork::ReportInitialised(std::string& problem) {
  if (initialized_) {
    problem = "the SDK is initialised already";
    return false;
  }
  initialized_ = true;
  Print("initialised");
  // Raised inside the call, without Schedule, which would drop it in hand mode.
  OnSdkInitialized.Raise(AdSdkConfiguration{"US"});
  return true;
}

bool SimulatedAdNetwork::Report(AdFormat format, const std::string& report, int32_t code,
                                std::string& problem) {
  auto unit = units_.find(format);
  std::string name = AdFormatName(format);
  if (unit == units_.end()) {
    problem = "the app has not used a " + name + " unit yet";
    return false;
  }
  // A copy, because a handler may load another unit of this format, and Used would then overwrite
  // the string in the map while the event is being raised.
  const std::string id = unit->second;
  bool interstitial = format == AdFormat::Interstitial, rewarded = format == AdFormat::Rewarded;
  if (report == "loaded") {
    // Banners have no readiness to record, as nothing asks for it before they are shown.
    if (format != AdFormat::Banner) loaded_[{format, id}] = true;
    Print(name + " loaded");
    (interstitial ? OnInterstitialLoaded : rewarded ? OnRewardedLoaded : OnBannerLoaded).Raise(id);
  } else if (report == "load-failed") {
    Print(name + " failed to load: " + IntText(code));
    (interstitial ? OnInterstitialLoadFailed
     : rewarded   ? OnRewardedLoadFailed
                  : OnBannerLoadFailed)
        .Raise(id, code);
  } else if (report == "display-failed" && format != AdFormat::Banner) {
    onScreen_ = false;
    Print(name + " failed to display: " + IntText(code));
    (interstitial ? OnInterstitialDisplayFailed : OnRewardedDisplayFailed).Raise(id, code);
  } else if (report == "closed" && format != AdFormat::Banner) {
    onScreen_ = false;
    Print(name + " closed");
    (interstitial ? OnInterstitialClosed : OnRewardedClosed).Raise(id);
  } else if (report == "displayed" && rewarded) {
    Print("rewarded displayed");
    OnRewardedDisplayed.Raise(id);
  } else if (report == "clicked" && rewarded) {
    Print("rewarded clicked");
    OnRewardedClicked.Raise(id);
  } else if (report == "reward" && rewarded) {
    Print("reward earned");
    OnRewardEarned.Raise(id, AdReward{"coins", 1});
  } else {
    // Reached by unknown names and by reports the format lacks, such as "reward" for an
    // interstitial or "closed" for a banner. No state has changed by then.
    problem = "a " + name + " unit has no report \"" + report + "\"";
    return false;
  }
  return true;
}

}  // namespace minihub
