/*
 * Runs the "ad" session command against a test engine and compares the transcript lines it prints
 * with the expected ones. The fixture collects each line through the transcript sink, and the
 * tests advance engine time between commands so that loads and shows can finish. They also read
 * the simulated network directly, to check its state as well as the printed text.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ads_manager.h"
#include "ads/mediation_ads_provider.h"
#include "platform/engine/scene.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/session/session_commands.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class AdsCommandsTest : public EngineTest {
 protected:
  AdsCommandsTest() {
    Transcript::SetSink([this](std::string_view line) { lines.emplace_back(line); });
  }
  // The sink captures this, so it is removed before the fixture and its lines go away.
  ~AdsCommandsTest() override { Transcript::SetSink(nullptr); }

  // Calls the registered handler directly, with no runner in between, so a SessionError reaches
  // the test. The bad-argument test relies on this.
  void Run(const std::vector<std::string>& args) {
    const SessionCommands::Command* ad = SessionCommands::Instance().Find("ad");
    ASSERT_NE(ad, nullptr);
    ad->run(engine(), args);
  }
  // Leaves out the "[ads]" progress lines and empties the buffer, so each call returns only what
  // was printed since the one before.
  std::vector<std::string> Commands() {
    std::vector<std::string> out;
    for (const std::string& line : lines)
      if (!line.starts_with("[ads]")) out.push_back(line);
    lines.clear();
    return out;
  }

  std::vector<std::string> lines;
};

TEST_F(AdsCommandsTest, NextAndFillDriveTheNetworkAndStatusTellsWhatTheAdsHold) {
  Run({"status"});
  Run({"fill", "off"});
  Run({"next", "close"});
  Run({"next", "reward-after-close"});
  BuildScene([](Scene& s) {
    SceneObject& o = s.CreateObject("Ads");
    auto& facade = o.AddComponent<AdsManager>();
    o.AddComponent<MediationAdsProvider>([&](MediationAdsProvider& p) { p.adsManager = facade; });
  });
  Seconds(1);
  Run({"status"});
  Run({"fill", "on"});
  // Nothing asks for an ad after fill is turned on; the time alone must bring both loads from "not
  // loaded" to "loaded".
  Seconds(4);
  Run({"status"});
  SimulatedAdNetwork& network = SimulatedAdNetwork::Install(engine());
  // Two endings were queued and no ad has been shown, so the first, close, is still next. This
  // also shows that Install returned the network the commands had set up, since the default ending
  // is Rewarded.
  EXPECT_EQ(network.NextEnding(), AdEnding::Closed);
  EXPECT_THAT(
      Commands(),
      ElementsAre("ads: registered False, no provider", "ad fill: off", "next ad: close",
                  "next ad: reward-after-close",
                  "ads: registered True, interstitial not loaded, rewarded not loaded, banner "
                  "hidden, no-ads False, fill off, next close",
                  "ad fill: on",
                  "ads: registered True, interstitial loaded, rewarded loaded, banner hidden, "
                  "no-ads False, fill on, next close"));
}

TEST_F(AdsCommandsTest, AskMakesTheRequestsOfAScreen) {
  BuildScene([](Scene& s) {
    SceneObject& o = s.CreateObject("Ads");
    auto& facade = o.AddComponent<AdsManager>();
    o.AddComponent<MediationAdsProvider>([&](MediationAdsProvider& p) { p.adsManager = facade; });
  });
  Seconds(1);
  SimulatedAdNetwork& network = SimulatedAdNetwork::Install(engine());
  Run({"ask", "hide-banner"});
  EXPECT_FALSE(network.bannerVisible());
  Run({"ask", "banner"});
  EXPECT_TRUE(network.bannerVisible());
  Run({"ask", "interstitial"});
  Run({"ask", "instant-interstitial"});  // nothing loaded again yet
  // Two interstitials were asked for, but the second found nothing loaded, so the count stays at
  // one.
  EXPECT_EQ(network.shows(AdFormat::Interstitial), 1);
  EXPECT_FALSE(AdsManager::canShowInterstitial);
  Run({"ask", "rewarded"});
  Seconds(1);
  Run({"ask", "no-ads"});
  Frames(1);
  Run({"status"});
  EXPECT_THAT(Commands(), ElementsAre("reward listener paid",
                                      "ads: registered True, interstitial loaded, rewarded loaded, "
                                      "banner hidden, no-ads True, fill on, next reward"));
}

TEST_F(AdsCommandsTest, BadArgumentsAreErrorsThatChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // Each text is matched as a substring, so the lists of choices that end some messages can be
  // left out.
  const Case cases[] = {
      {{}, "expected next, fill, status, ask, hand, auto, report or calls"},
      {{"next"}, "next: expected one argument"},
      {{"next", "skip"}, "unknown ending \"skip\""},
      {{"fill", "maybe"}, "expected on or off, found \"maybe\""},
      {{"status", "now"}, "status takes no argument"},
      {{"show", "x"}, "unknown ad command \"show\""},
      {{"ask", "popup"}, "unknown request \"popup\""},
      {{"hand", "now"}, "hand takes no argument"},
  };
  for (const Case& c : cases) {
    try {
      Run(c.args);
      // Reached only when the command returned without throwing, which is itself the failure.
      ADD_FAILURE() << c.error;
    } catch (const SessionError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.error));
    }
  }
  // Every case must throw before it prints, and before it changes fill, the queued ending or hand
  // mode, which are checked next at their defaults.
  EXPECT_TRUE(Commands().empty());
  SimulatedAdNetwork& network = SimulatedAdNetwork::Install(engine());
  EXPECT_TRUE(network.fill());
  EXPECT_EQ(network.NextEnding(), AdEnding::Rewarded);
  EXPECT_FALSE(network.handMode());
}

}  // namespace
}  // namespace minihub
