/*
 * Polls instead of subscribing: each call sets the paused state afresh, so no start or end of an
 * ad needs pairing.
 */
#include "launch/web_game_ad_pause.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(WebGameAdPause);

void WebGameAdPause::Update() {
  if (!webView) return;
  const AdMediationSdk* ads = engine().services().Get<AdMediationSdk>();
  webView->SetPagePaused(ads != nullptr && ads->IsAdOnScreen());
}

}  // namespace minihub
