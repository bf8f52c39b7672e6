/*
 * Drives an AudioPlayer through a small scene and judges it by the mixer's record of played sounds
 * and the state of two audio sources. Effects go through one shared source, while loops use the
 * second source or child objects. Simulated time is moved on between calls, because whether a
 * source still plays decides what some of the calls do.
 */
#include "audio/audio_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/media/audio_mixer.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

class AudioPlayerTest : public EngineTest {
 protected:
  AudioPlayerTest() {
    // The two sources are added before the player, because the player's setup lambda dereferences
    // shared and loop.
    BuildScene([this](Scene& scene) {
      SceneObject& sound = scene.CreateObject("Sound");
      shared = &scene.CreateObject("Effects").AddComponent<AudioSource>();
      loop = &scene.CreateObject("Loop").AddComponent<AudioSource>();
      player = &sound.AddComponent<AudioPlayer>([&](AudioPlayer& p) {
        p.oneShotSoundsSource = *shared;
        p.loopSoundSource = *loop;
      });
    });
    Frames(1);
  }
  std::vector<std::string> Played() const {
    std::vector<std::string> clips;
    // The cast drops the fraction, so volume 1.0 reads as "Effects:deny:1" while 0.5 would read as
    // 0.
    for (const PlayedSound& s : AudioMixer::Current().headless().played())
      clips.push_back(s.source + ":" + s.clip + ":" + std::to_string(static_cast<int>(s.volume)));
    return clips;
  }
  AudioPlayer* player = nullptr;
  AudioSource* shared = nullptr;
  AudioSource* loop = nullptr;
};

TEST_F(AudioPlayerTest, EffectsShareOneSourceAndTheClipOverloadWaitsForIt) {
  EXPECT_TRUE(AudioPlayer::Instance == player);
  AudioClipRef longDeny = MakeAudioClip("deny", 30);
  player->PlaySound("deny");
  player->PlaySound(longDeny);   // the shared source is still playing: nothing
  player->PlaySound("success");  // the name overload always plays
  EXPECT_THAT(Played(), ElementsAre("Effects:deny:1", "Effects:success:1"));
  EXPECT_TRUE(player->object().children().empty());

  Seconds(5);  // every table clip has ended
  ASSERT_FALSE(shared->isPlaying());
  player->PlaySound(longDeny);
  // The table's clip of that name plays, not the one passed in.
  EXPECT_EQ(AudioMixer::Current().headless().played().back().clip, "deny");
  // The wait is the table clip's length plus 0.1 s. Had the 30 s clip been played, the source
  // would still be busy here.
  Seconds(player->FindClip("deny")->length + 0.1);
  EXPECT_FALSE(shared->isPlaying());
}

TEST_F(AudioPlayerTest, WarnsLikeSoundPlayerExceptForAnEmptyName) {
  // An empty name gives the missing-clip warning here, where SoundPlayer has a separate text for
  // it.
  player->PlaySound("");
  player->PlaySound("nope");
  player->PlaySound(AudioClipRef());
  EXPECT_THAT(log.Texts(LogLevel::Warning), ElementsAre("Audioclip not attached to script",
                                                        "Can't find audioclip with name : nope",
                                                        "Audioclip not attached to script"));
  EXPECT_TRUE(AudioMixer::Current().headless().played().empty());
}

TEST_F(AudioPlayerTest, LoopsWorkAsInSoundPlayer) {
  // A delayed request drops its postfix, so after 0.5 s this starts on the main source, not on a
  // child named with "x".
  player->PlayLoopSound(player->FindClip("slime_loop"), 0.5f, "x");
  Seconds(0.6);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(loop->clip->name, "slime_loop");
  player->PlayLoopSound(player->FindClip("deny"), 0, "extra");
  ASSERT_NE(player->object().Find("LoopSoundObject_extra"), nullptr);
  player->StopLoopSound("extra");
  player->StopLoopSound("");
  Frames(1);
  EXPECT_EQ(player->object().Find("LoopSoundObject_extra"), nullptr);
  EXPECT_FALSE(loop->isPlaying());
}

}  // namespace
}  // namespace minihub
