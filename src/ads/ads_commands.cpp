// Runner commands that drive the simulated ad network and show what the ads hold.
#include <string>

#include "ads/ads_manager.h"
#include "ads/mediation_ads_provider.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/session/session_commands.h"

namespace minihub {

namespace {

SimulatedAdNetwork& Network(Engine& engine) {
  if (auto* network = engine.services().Get<SimulatedAdNetwork>()) return *network;
  if (engine.services().Get<AdMediationSdk>() != nullptr)
    throw SessionError("the ad network of this run is not simulated");
  return SimulatedAdNetwork::Install(engine);
}

std::string Status(Engine& engine) {
  std::string text = std::string("ads: registered ") + BoolText(AdsManager::isInit);
  auto* provider = MediationAdsProvider::Instance.get();
  auto* sdk = provider != nullptr ? provider->sdk() : nullptr;
  auto loaded = [&](bool ready) { return std::string(ready ? "loaded" : "not loaded"); };
  if (sdk != nullptr && AdsManager::isInit) {
    text += ", interstitial " + loaded(sdk->IsInterstitialReady(provider->InterstitialAdUnitId));
    text += ", rewarded " + loaded(sdk->IsRewardedAdReady(provider->RewardedAdUnitId));
  }
  if (provider != nullptr) {
    text += std::string(", banner ") + (provider->isBannerShowing ? "shown" : "hidden");
    text += std::string(", no-ads ") + BoolText(provider->adsDisabled);
  } else {
    text += ", no provider";
  }
  if (auto* network = engine.services().Get<SimulatedAdNetwork>()) {
    text += std::string(", fill ") + (network->fill() ? "on" : "off");
    text += std::string(", next ") + AdEndingName(network->NextEnding());
  }
  return text;
}

// What a screen would ask of the facade; a rewarded request comes with a listener that prints
// when it is paid.
void Request(const std::string& what) {
  if (what == "banner") {
    AdsManager::ShowBanner();
  } else if (what == "hide-banner") {
    AdsManager::HideBanner();
  } else if (what == "interstitial") {
    AdsManager::ShowInterstitial(false);
  } else if (what == "instant-interstitial") {
    AdsManager::ShowInterstitial(true);
  } else if (what == "rewarded") {
    static const char key = 0;
    AdsManager::OnRewardedVideoShown.Subscribe(
        Delegate<void()>::Bind(&key, [] { Transcript::Print("reward listener paid"); }));
    AdsManager::ShowRewarded();
  } else if (what == "no-ads") {
    AdsManager::DisableAds();
  } else {
    throw SessionError("unknown request \"" + what +
                       "\" (one of: banner, hide-banner, interstitial, instant-interstitial, "
                       "rewarded, no-ads)");
  }
}

}  // namespace

MINIHUB_SESSION_COMMAND(ad,
                        "ad next reward|close|fail-display|reward-after-close | ad fill on|off | "
                        "ad status | ad ask banner|hide-banner|interstitial|instant-interstitial|"
                        "rewarded|no-ads",
                        "decides how the next shown ad ends or whether ad loads fill, shows what "
                        "the ads hold, or asks the ads facade what a screen would") {
  if (args.empty()) throw SessionError("expected next, fill, status or ask");
  const std::string& what = args[0];
  if (what == "status") {
    if (args.size() != 1) throw SessionError("status takes no argument");
    Transcript::Print(Status(engine));
    return;
  }
  if (args.size() != 2) throw SessionError(what + ": expected one argument");
  if (what == "next") {
    for (AdEnding ending : {AdEnding::Rewarded, AdEnding::Closed, AdEnding::FailedToDisplay,
                            AdEnding::RewardAfterClose}) {
      if (args[1] != AdEndingName(ending)) continue;
      Network(engine).QueueEnding(ending);
      Transcript::Print(std::string("next ad: ") + AdEndingName(ending));
      return;
    }
    throw SessionError("unknown ending \"" + args[1] +
                       "\" (one of: reward, close, fail-display, reward-after-close)");
  }
  if (what == "fill") {
    if (args[1] != "on" && args[1] != "off")
      throw SessionError("expected on or off, found \"" + args[1] + "\"");
    Network(engine).SetFill(args[1] == "on");
    Transcript::Print("ad fill: " + args[1]);
    return;
  }
  if (what == "ask") {
    Request(args[1]);
    return;
  }
  throw SessionError("unknown ad command \"" + what + "\" (one of: next, fill, status, ask)");
}

}  // namespace minihub
