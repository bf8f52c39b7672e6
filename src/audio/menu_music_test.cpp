/*
 * Listens to MenuMusic through the headless audio output, which records starts and stops. Each
 * test changes what covers the menu, runs some frames and compares what Heard returns. Heard
 * empties the records, so a check sees just what happened since the one before, and an empty list
 * proves that nothing restarted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/menu_music.h"
#include "platform/media/audio_mixer.h"
#include "platform/sdk/ads/simulated_ad_network.h"
#include "platform/sdk/review/review_sheet.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

class MenuMusicTest : public EngineTest {
 protected:
  // The clip is 8 seconds long, so the 20 seconds run in the first test go past its end twice.
  void Build() {
    BuildScene([this](Scene& scene) {
      music = &scene.CreateObject("Music").AddComponent<MenuMusic>(
          [](MenuMusic& m) { m.clip = MakeAudioClip("menu_music", 8); });
    });
  }
  // The output's starts and stops since the last call: "play menu_music 0.45", "stop".
  std::vector<std::string> Heard() {
    std::vector<std::string> heard;
    for (const auto& record : AudioMixer::Current().headless().records()) {
      if (record.kind == HeadlessAudioOutput::Record::Kind::Stop)
        heard.push_back("stop");
      else
        heard.push_back("play " + record.sound.clip + (record.sound.loop ? " looping " : " ") +
                        std::to_string(record.sound.audibleVolume).substr(0, 4));
    }
    AudioMixer::Current().headless().Clear();
    return heard;
  }
  // Null until Build has run.
  MenuMusic* music = nullptr;
};

TEST_F(MenuMusicTest, LoopsOnTheMenuAndStopsForTheSwitchAndForAnAd) {
  Build();
  Frames(2);
  EXPECT_THAT(Heard(), ElementsAre("play menu_music looping 0.45"));
  Seconds(20);
  EXPECT_TRUE(music->playing()) << "a loop goes on past its clip's length";
  EXPECT_THAT(Heard(), ElementsAre());

  AudioListener::SetVolume(0);
  Frames(2);
  EXPECT_THAT(Heard(), ElementsAre("stop"));
  AudioListener::SetVolume(1);
  Frames(2);
  EXPECT_THAT(Heard(), ElementsAre("play menu_music looping 0.45"));

  auto& network = SimulatedAdNetwork::Install(engine());
  network.SetShowDuration(2);
  network.LoadRewardedAd("r");
  Frames(1);
  network.ShowRewardedAd("r");
  Frames(1);
  EXPECT_THAT(Heard(), ElementsAre("stop"));
  EXPECT_FALSE(music->playing());
  // Half a second more than the ad's 2 seconds, so it is over and the loop has started again.
  Seconds(2.5);
  EXPECT_THAT(Heard(), ElementsAre("play menu_music looping 0.45")) << "back after the ad";
}

// A page or a store sheet over the app takes the player away from the menu.
TEST_F(MenuMusicTest, QuietUnderTheAdvertisersPageAndTheReviewSheet) {
  TempDir temp{"menu-music"};
  std::filesystem::create_directories(temp.Path() / "advertiser");
  std::ofstream(temp.Path() / SimulatedAdNetwork::kAdvertiserPage) << "<html></html>";
  // Set before Restart, so that the restarted engine takes the temporary folder as its content and
  // the network finds the advertiser page written there. Build comes after, since the scene has to
  // be made in the new engine.
  configure = [&](EngineOptions& options) { options.contentDir = temp.Path(); };
  Restart();
  auto& network = SimulatedAdNetwork::Install(engine());
  Build();
  network.CreateBanner("b", BannerPosition::BottomCenter);
  network.ShowBanner("b");
  Frames(2);
  EXPECT_THAT(Heard(), ElementsAre("play menu_music looping 0.45"));

  // The point depends on the banner's layout at the bottom centre; if its button moves, the check
  // for the advertiser page below fails first.
  TapAt({878, 75});  // the banner's Open
  Frames(2);
  ASSERT_NE(network.advertiserPage(), nullptr);
  EXPECT_THAT(Heard(), ElementsAre("stop"));
  network.CloseAdvertiserPage();
  Frames(2);
  EXPECT_THAT(Heard(), ElementsAre("play menu_music looping 0.45"));

  ReviewSheet& sheet = ReviewSheet::Open(engine(), "minihub", [](ReviewSheet::Answer) {});
  Frames(2);
  EXPECT_THAT(Heard(), ElementsAre("stop"));
  sheet.NotNow();
  Frames(2);
  EXPECT_THAT(Heard(), ElementsAre("play menu_music looping 0.45"));
}

TEST_F(MenuMusicTest, LeavingTheMenuEndsTheMusic) {
  Build();
  Frames(1);
  // Drops the record of the loop's start, so that only the stop is left to compare.
  Heard();
  BuildScene([](Scene& scene) { scene.CreateObject("Game"); }, "game");
  Frames(1);
  EXPECT_THAT(Heard(), ElementsAre("stop"));
}

}  // namespace
}  // namespace minihub
