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

// Looks for the simulated network first, then refuses if another AdMediationSdk is registered, and
// only then installs a simulated one. A command that gets here on an engine with no ad SDK
// therefore has the side effect of installing it.
SimulatedAdNetwork& Network(Engine& engine) {
  if (auto* network = engine.services().Get<SimulatedAdNetwork>()) return *network;
  if (engine.services().Get<AdMediationSdk>() != nullptr)
    throw SessionError("the ad network of this run is not simulated");
  return SimulatedAdNetwork::Install(engine);
}

// Reads the services directly instead of calling Network(), so that asking for the status neither
// installs a network nor fails when the SDK is not the simulated one. The provider and its SDK may
// both be null, as before a scene with ads is built; the line is then "ads: registered False, no
// provider".
std::string Status(Engine& engine) {
  std::string text = std::string("ads: registered ") + BoolText(AdsManager::isInit);
  auto* provider = MediationAdsProvider::Instance.get();
  auto* sdk = provider != nullptr ? provider->sdk() : nullptr;
  auto loaded = [&](bool ready) { return std::string(ready ? "loaded" : "not loaded"); };
  // Readiness is asked only once registration is done; until then both ad parts are left out of
  // the line rather than shown as not loaded.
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
  // Fill, the next ending and hand mode exist only on the simulated network, so with another SDK
  // the line ends before them.
  if (auto* network = engine.services().Get<SimulatedAdNetwork>()) {
    text += std::string(", fill ") + (network->fill() ? "on" : "off");
    text += std::string(", next ") + AdEndingName(network->NextEnding());
    if (network->handMode()) text += ", reports by hand";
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
    // Subscribed before the ad is asked for, so the listener is in place whenever the reward is
    // paid. The address of the static is the same at each request, which gives every subscription
    // one key.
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

// Here args[0] is the word "report" itself. For example, "ad report load-failed 3 banner" gives
// four words, so code becomes 3 and format Banner, while "ad report loaded banner" gives three and
// leaves code at 0.
void Report(Engine& engine, const std::vector<std::string>& args) {
  // Taken before the word counts are checked, because this report concerns the whole network and
  // names no unit.
  if (args.size() == 2 && args[1] == "initialised") {
    std::string problem;
    if (!Network(engine).ReportInitialised(problem)) throw SessionError(problem);
    return;
  }
  // The size test comes first because a bare "ad report" has no args[1]. It then counts as
  // uncoded, and 1 word instead of 3 ends in the error below before args[1] or args[2] is read.
  bool coded = args.size() > 1 && (args[1] == "load-failed" || args[1] == "display-failed");
  if (args.size() != (coded ? 4u : 3u))
    throw SessionError(coded ? "report " + args[1] + ": expected CODE and a unit"
                             : "report: expected a report and a unit");
  int32_t code = 0;
  if (coded) {
    std::optional<int32_t> parsed = ParseInt(args[2]);
    if (!parsed)
      throw SessionError("the error code must be a whole number, not \"" + args[2] + "\"");
    code = *parsed;
  }
  const std::string& unit = args.back();
  AdFormat format;
  if (unit == "interstitial") {
    format = AdFormat::Interstitial;
  } else if (unit == "rewarded") {
    format = AdFormat::Rewarded;
  } else if (unit == "banner") {
    format = AdFormat::Banner;
  } else {
    throw SessionError("unknown unit \"" + unit + "\" (one of: interstitial, rewarded, banner)");
  }
  std::string problem;
  // The report's name is not checked here: the network judges it and gives the reason in problem
  // when it returns false. Network() is called only after the words have been parsed, so a
  // malformed line installs nothing.
  if (!Network(engine).Report(format, args[1], code, problem)) throw SessionError(problem);
}

}  // namespace

MINIHUB_SESSION_COMMAND(ad,
                        "ad next reward|close|fail-display|reward-after-close | ad fill on|off | "
                        "ad status | ad ask banner|hide-banner|interstitial|instant-interstitial|"
                        "rewarded|no-ads | ad hand | ad auto | ad report loaded|load-failed CODE|"
                        "displayed|display-failed CODE|reward|closed|clicked "
                        "interstitial|rewarded|banner | ad report initialised | ad calls",
                        "decides how the next shown ad ends or whether ad loads fill, shows what "
                        "the ads hold, asks the ads facade what a screen would, delivers one "
                        "report of the network now, or lists what the app asked of the network. "
                        "ad hand: the network sends nothing by itself (reports not yet sent are "
                        "dropped) and prints each call of the app; every report then comes from "
                        "ad report, one at a time, until ad auto") {
  // args holds the words after "ad", so args[0] picks the subcommand. Those with their own word
  // count (status, calls, report, hand, auto) are handled first, and the rest share a check for
  // exactly two words. Bad input leaves as a SessionError.
  if (args.empty())
    throw SessionError("expected next, fill, status, ask, hand, auto, report or calls");
  const std::string& what = args[0];
  if (what == "status") {
    if (args.size() != 1) throw SessionError("status takes no argument");
    Transcript::Print(Status(engine));
    return;
  }
  if (what == "calls") {
    if (args.size() != 1) throw SessionError("calls takes no argument");
    const auto& calls = Network(engine).calls();
    if (calls.empty()) Transcript::Print("ad calls: none");
    for (size_t i = 0; i < calls.size(); i++)
      Transcript::Print("  " + IntText(static_cast<int32_t>(i + 1)) + ". " + calls[i]);
    return;
  }
  if (what == "report") {
    Report(engine, args);
    return;
  }
  if (what == "hand" || what == "auto") {
    if (args.size() != 1) throw SessionError(what + " takes no argument");
    // The number of dropped reports is known only from this call, and it is printed for hand mode
    // alone.
    size_t dropped = Network(engine).SetHandMode(what == "hand");
    if (what == "auto")
      Transcript::Print("ad network: automatic reports");
    else
      Transcript::Print("ad network: reports by hand (" + IntText(static_cast<int32_t>(dropped)) +
                        " not sent dropped)");
    return;
  }
  // This also catches unknown words: "ad foo" fails here with "foo: expected one argument", and
  // only "ad foo x" reaches the unknown-command error at the end.
  if (args.size() != 2) throw SessionError(what + ": expected one argument");
  if (what == "next") {
    // The typed word is compared with AdEndingName, the same names that status prints. An ending
    // missing from this list cannot be chosen, even if it has a name. Endings queue up: "next
    // close" and then "next reward-after-close" leaves close as the next one.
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
    // Checked before SetFill, whose argument is a plain comparison with "on" and would turn any
    // other word into off.
    if (args[1] != "on" && args[1] != "off")
      throw SessionError("expected on or off, found \"" + args[1] + "\"");
    Network(engine).SetFill(args[1] == "on");
    Transcript::Print("ad fill: " + args[1]);
    return;
  }
  if (what == "ask") {
    // Goes through the ads facade and not through Network(), so this request works the same
    // whichever SDK is registered.
    Request(args[1]);
    return;
  }
  throw SessionError("unknown ad command \"" + what +
                     "\" (one of: next, fill, status, ask, hand, auto, report, calls)");
}

}  // namespace minihub
