// Cost of the ads paths a screen takes: a paced interstitial request that the cooldown drops,
// paying the reward listeners of a video, and a whole rewarded cycle (show, reward, close,
// reload) over the simulated network.
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "ads/ads_manager.h"
#include "ads/mediation_ads_provider.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/prefs/memory_store.h"
#include "platform/sdk/ads/simulated_ad_network.h"

namespace minihub {
namespace {

class Counter : public Component {
 public:
  int64_t calls = 0;
  void Call() { calls++; }
};

// An engine with the facade and the provider registered and every unit loaded.
struct AdsWorld {
  MemoryStore store;
  Engine engine{Options(store)};
  SimulatedAdNetwork& network = SimulatedAdNetwork::Install(engine);
  std::vector<Counter*> counters;

  static EngineOptions Options(MemoryStore& store) {
    EngineOptions options;
    options.store = &store;
    return options;
  }

  explicit AdsWorld(int listeners, double bannerRefresh = 0) {
    network.SetBannerRefresh(bannerRefresh);
    engine.scenes().Register("ads", [&](Scene& s) {
      SceneObject& o = s.CreateObject("Ads");
      auto& facade = o.AddComponent<AdsManager>();
      o.AddComponent<MediationAdsProvider>([&](MediationAdsProvider& p) { p.adsManager = facade; });
      for (int i = 0; i < listeners; i++) counters.push_back(&o.AddComponent<Counter>());
    });
    engine.scenes().LoadScene("ads");
    engine.StepFrames(5);
  }
  void SubscribeAll() {
    for (Counter* c : counters)
      AdsManager::OnRewardedVideoShown.Subscribe(Delegate<void()>::Of<&Counter::Call>(*c));
  }
};

void BM_DroppedInterstitialRequest(benchmark::State& state) {
  AdsWorld world(0);
  AdsManager::ShowInterstitial(false);  // starts the cooldown
  for (auto _ : state) AdsManager::ShowInterstitial(false);
  benchmark::DoNotOptimize(AdsManager::canShowInterstitial);
}
BENCHMARK(BM_DroppedInterstitialRequest);

// Subscribing N listeners, showing, and the reward and close reports paying them.
void BM_RewardedCycle(benchmark::State& state) {
  AdsWorld world(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    world.SubscribeAll();
    AdsManager::ShowRewarded();
    world.engine.StepFrames(3);  // displayed + reward + close, then the reload
    if (!AdsManager::IsRewardedAvailable()) state.SkipWithError("no video was reloaded");
  }
  state.counters["paid"] =
      static_cast<double>(world.counters.empty() ? 0 : world.counters[0]->calls);
}
BENCHMARK(BM_RewardedCycle)->Arg(0)->Arg(1)->Arg(16)->Arg(256);

// Frames with nothing to report: what the network costs a frame while the banner refreshes.
void BM_FrameWithBannerRefreshPending(benchmark::State& state) {
  AdsWorld world(0, /*bannerRefresh=*/30);
  for (auto _ : state) world.engine.Step(1.0 / 60);
}
BENCHMARK(BM_FrameWithBannerRefreshPending);

}  // namespace
}  // namespace minihub
