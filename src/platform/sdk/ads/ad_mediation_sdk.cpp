/*
 * Names the ad formats for log text and finds the engine's ad SDK, installing the simulation when
 * none has been provided, so a caller of Of gets one either way.
 */
#include "platform/sdk/ads/ad_mediation_sdk.h"

#include "platform/engine/engine.h"
#include "platform/sdk/ads/simulated_ad_network.h"

namespace minihub {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::Banner:
      return "banner";
  }
  return "?";
}

AdMediationSdk& AdMediationSdk::Of(Engine& engine) {
  if (AdMediationSdk* sdk = engine.services().Get<AdMediationSdk>()) return *sdk;
  return SimulatedAdNetwork::Install(engine);
}

}  // namespace minihub
