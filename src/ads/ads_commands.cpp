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

}  // namespace

MINIHUB_SESSION_COMMAND(ad,
                        "ad next reward|close|fail-display|reward-after-close | ad fill on|off | "
                        "ad status",
                        "decides how the next shown ad ends, whether ad loads fill, or shows what "
                        "the ads hold") {
  if (args.empty()) throw SessionError("expected next, fill or status");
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
  throw SessionError("unknown ad command \"" + what + "\" (one of: next, fill, status)");
}

}  // namespace minihub
