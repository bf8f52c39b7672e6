// WebGameAdPause: the web game holds while an ad covers it.
//
//   Game scene: WebGameAdPause {webView: "Game"}
//
// Each frame (and when created, so that a page loading under the launch's interstitial starts
// held) it tells its web view whether an interstitial or rewarded video covers the screen, as the
// ad SDK says; the view passes pause and resume to the page over the page bridge. Without an ad
// SDK nothing covers the game.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/web/web_view.h"

namespace minihub {

class WebGameAdPause : public Component {
 public:
  Ref<WebView> webView;

  void OnCreated() override { Update(); }
  void OnFrame() override { Update(); }

  static void DescribeFields(FieldTable<WebGameAdPause>& t) {
    t.Field("webView", &WebGameAdPause::webView);
  }

 private:
  void Update();
};

}  // namespace minihub
