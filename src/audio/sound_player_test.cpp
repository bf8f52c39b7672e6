/*
 * Runs a SoundPlayer in a test engine and checks its one-shot effects, its main, delayed and extra
 * loops, and its volume, pitch and muting. The fixture builds a scene with the player on "Sound",
 * its main loop source on the child "Loop", and a separate "Music" source that appears only in the
 * mute list. Tests call the player, let frames or seconds pass, then read back the child objects,
 * the source fields, the mixer's records and the log. The last test uses the plain engine fixture,
 * because it has to restart on a content folder without sounds.
 */
#include "audio/sound_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/media/audio_mixer.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class SoundPlayerTest : public EngineTest {
 protected:
  SoundPlayerTest() {
    BuildScene([this](Scene& scene) {
      SceneObject& sound = scene.CreateObject("Sound");
      loop = &scene.CreateObject("Loop", &sound).AddComponent<AudioSource>();
      music = &scene.CreateObject("Music").AddComponent<AudioSource>();
      player = &sound.AddComponent<SoundPlayer>([&](SoundPlayer& p) {
        p.loopSoundSource = *loop;
        // The empty second entry makes MuteSounds meet an unassigned slot in the mute test.
        p.sources = {Ref<AudioSource>(*music), Ref<AudioSource>()};
      });
    });
    Frames(1);
    deny = player->FindClip("deny");
    slime = player->FindClip("slime_loop");
  }

  // Objects already destroyed can still be in the child list, so they are left out. Names keep the
  // child order, which the ElementsAre checks depend on.
  std::vector<std::string> Children() const {
    std::vector<std::string> names;
    for (SceneObject* child : player->object().children())
      if (!child->IsDestroyed()) names.push_back(child->name());
    return names;
  }
  std::string LoopClip() const { return loop->clip ? loop->clip->name : ""; }
  // Null means either no child of that name or a child without an AudioSource, so a test can read
  // null as "this sound is gone".
  AudioSource* Source(const std::string& child) const {
    SceneObject* o = player->object().Find(child);
    return o != nullptr ? o->GetComponent<AudioSource>() : nullptr;
  }

  SoundPlayer* player = nullptr;
  AudioSource* loop = nullptr;
  AudioSource* music = nullptr;
  AudioClipRef deny;
  AudioClipRef slime;
};

TEST_F(SoundPlayerTest, LoadsTheSoundsFolderByClipName) {
  EXPECT_TRUE(SoundPlayer::Instance == player);
  std::vector<std::string> names;
  for (const auto& [name, clip] : player->sounds) names.push_back(name);
  // The table is a std::map, so the names come out sorted whatever order the folder is read in. A
  // clip added to the folder must be added here at its sorted place.
  EXPECT_THAT(names, ElementsAre("add_reward", "celebrate", "coin", "deny", "menu_music",
                                 "open_window", "slime_loop", "spent_money", "success"));
  ASSERT_TRUE(deny);
  EXPECT_GT(deny->length, 0);
}

TEST_F(SoundPlayerTest, EffectsInOneFrameOverlapAndEachLeavesOneSecondAfterItsClip) {
  player->PlaySound("deny", 1.0f);
  player->PlaySound("deny", 0.25f);
  EXPECT_THAT(Children(), ElementsAre("Loop", "OneShotObject_deny", "OneShotObject_deny"));
  auto playing = AudioMixer::Current().NowPlaying();
  ASSERT_EQ(playing.size(), 2u);
  EXPECT_EQ(playing[0].source, "Sound/OneShotObject_deny");
  EXPECT_EQ(playing[0].volume, 1.0f);
  EXPECT_EQ(playing[1].volume, 0.25f);
  // Equal start times show that the second effect neither waited for the first nor replaced it.
  EXPECT_EQ(playing[0].startTime, playing[1].startTime);

  // Each effect object outlives its clip by one second. At length + 0.9 s both are still there
  // beside "Loop", which makes 3; at length + 1.1 s only "Loop" is left.
  Seconds(deny->length + 0.9);
  EXPECT_EQ(Children().size(), 3u);
  Seconds(0.2);
  EXPECT_THAT(Children(), ElementsAre("Loop"));
}

TEST_F(SoundPlayerTest, TheClipOverloadPlaysTheClipItIsGiven) {
  // It shares its name with a table clip but lasts 5 s, so its object is due to go at about 6 s:
  // still present at 5.9 and gone at 6.1.
  AudioClipRef longDeny = MakeAudioClip("deny", 5);
  player->PlaySound(longDeny, 0.5f);
  ASSERT_NE(Source("OneShotObject_deny"), nullptr);
  EXPECT_EQ(AudioMixer::Current().headless().played().back().clip, "deny");
  Seconds(5.9);
  EXPECT_NE(Source("OneShotObject_deny"), nullptr);  // the given clip's length, not the table's
  Seconds(0.2);
  EXPECT_EQ(Source("OneShotObject_deny"), nullptr);
}

TEST_F(SoundPlayerTest, BadRequestsWarnAndChangeNothing) {
  // A valid clip whose name is not in the table: it passes the null check and fails at the lookup,
  // which gives the other warning.
  AudioClipRef ghost = MakeAudioClip("ghost", 1);
  struct Case {
    std::function<void()> call;
    const char* warning;
  };
  // The case with a delay of 2 shows that the clip is checked when the loop is requested, not when
  // the delay ends; otherwise canStop would be true and no warning would be logged yet.
  const Case cases[] = {
      {[&] { player->PlaySound("", 1); }, "Audioclip name is empty string!"},
      {[&] { player->PlaySound("nope", 1); }, "Can't find audioclip with name : nope"},
      {[&] { player->PlaySound(AudioClipRef(), 1); }, "Audioclip not attached to script"},
      {[&] { player->PlaySound(ghost, 1); }, "Can't find audioclip with name : ghost"},
      {[&] { player->PlayLoopSound(nullptr, 0, ""); }, "Audioclip not attached to script"},
      {[&] { player->PlayLoopSound(ghost, 0, "x"); }, "Can't find audioclip with name : ghost"},
      {[&] { player->PlayLoopSound(ghost, 2, ""); }, "Can't find audioclip with name : ghost"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that ElementsAre demands exactly one warning from this call alone.
    log.Clear();
    c.call();
    EXPECT_THAT(log.Texts(LogLevel::Warning), ElementsAre(c.warning));
    EXPECT_THAT(Children(), ElementsAre("Loop"));
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_FALSE(player->canStop);
  }
  log.Clear();
  // Stopping a postfix that has no loop is not an error: nothing is logged at any level.
  player->StopLoopSound("never-started");
  EXPECT_THAT(log.Texts(), IsEmpty());
}

TEST_F(SoundPlayerTest, ARunningMainLoopIsNotReplaced) {
  player->PlayLoopSound(slime, 0, "");
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(loop->loop);
  // The start time of the latest sound played. If it is unchanged after the second request, the
  // loop was not restarted, which the clip name alone would not show.
  double started = AudioMixer::Current().headless().played().back().startTime;
  Frames(3);
  player->PlayLoopSound(deny, 0, "");
  EXPECT_EQ(LoopClip(), "slime_loop");
  EXPECT_EQ(AudioMixer::Current().headless().played().back().startTime, started);

  // Stopping also clears the clip and the loop flag, and the source is then free to take a
  // different clip.
  player->StopLoopSound("");
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FALSE(loop->loop);
  EXPECT_EQ(loop->clip, nullptr);
  player->PlayLoopSound(deny, 0, "");
  EXPECT_EQ(LoopClip(), "deny");
}

TEST_F(SoundPlayerTest, ADelayedLoopStartsAsTheMainLoopOnScaledTime) {
  player->PlayLoopSound(slime, 2.0f, "wind");
  EXPECT_TRUE(player->canStop);
  EXPECT_EQ(player->delayedLoopPlay, 2.0f);
  // At time scale 0 the delay does not run down, so these five seconds count for nothing. Back at
  // scale 1 the loop is still silent after 1.9 s and plays by 2.1 s.
  engine().SetTimeScale(0);
  Seconds(5);
  EXPECT_FALSE(loop->isPlaying());
  engine().SetTimeScale(1);
  Seconds(1.9);
  EXPECT_FALSE(loop->isPlaying());
  Seconds(0.2);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(LoopClip(), "slime_loop");
  EXPECT_THAT(Children(), ElementsAre("Loop"));  // no "LoopSoundObject_wind"
  EXPECT_TRUE(player->canStop);                  // only a stop clears it
  EXPECT_EQ(player->delayedLoopPlay, 0);
}

TEST_F(SoundPlayerTest, ANegativeDelayNeverFiresUntilCancelled) {
  // A negative delay is stored as it is and marked pending, but not counted down: after 5 s it
  // still reads -1. Only cancelling brings the fields back to rest.
  player->PlayLoopSound(slime, -1.0f, "");
  Seconds(5);
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_TRUE(player->canStop);
  EXPECT_EQ(player->delayedLoopPlay, -1.0f);
  player->StopDelayedSound();
  EXPECT_FALSE(player->canStop);
  EXPECT_EQ(player->delayedLoopPlay, 0);
  EXPECT_EQ(player->delayedLoopClip, nullptr);
}

TEST_F(SoundPlayerTest, StoppingTheMainLoopCancelsAPendingDelayStopDelayedSoundOnlyTheDelay) {
  player->PlayLoopSound(slime, 0, "");
  // A delayed request leaves the running loop alone while it waits. The 1.5 s that follow go past
  // its 1 s delay, so a delay that was not cancelled would have had time to fire.
  player->PlayLoopSound(deny, 1.0f, "");
  player->StopDelayedSound();
  Seconds(1.5);
  EXPECT_EQ(LoopClip(), "slime_loop");  // the main loop went on
  EXPECT_TRUE(loop->isPlaying());

  player->PlayLoopSound(deny, 1.0f, "");
  player->StopLoopSound("");
  EXPECT_FALSE(player->canStop);
  Seconds(1.5);
  EXPECT_FALSE(loop->isPlaying());  // the delay was cancelled with the loop
}

TEST_F(SoundPlayerTest, ExtraLoopsLiveOnChildObjectsUntilStopped) {
  player->PlayLoopSound(slime, 0, "wind");
  player->PlayLoopSound(deny, 0, "rain");
  player->PlayLoopSound(deny, 0, "wind");  // one object per postfix: the running one stays
  EXPECT_THAT(Children(), ElementsAre("Loop", "LoopSoundObject_wind", "LoopSoundObject_rain"));
  AudioSource* wind = Source("LoopSoundObject_wind");
  EXPECT_EQ(wind->clip->name, "slime_loop");
  EXPECT_TRUE(wind->loop);
  EXPECT_TRUE(wind->isPlaying());
  EXPECT_FALSE(loop->isPlaying());
  // Unlike an effect object, a loop object has no lifetime of its own; ten seconds later it is
  // still playing.
  Seconds(10);
  EXPECT_TRUE(wind->isPlaying());

  player->StopLoopSound("wind");
  EXPECT_THAT(Children(), ElementsAre("Loop", "LoopSoundObject_rain"));
  // The map entry has to go along with the object, or the postfix would still look taken.
  EXPECT_EQ(player->loopObjectsList.count("wind"), 0u);
  EXPECT_TRUE(Source("LoopSoundObject_rain")->isPlaying());
}

TEST_F(SoundPlayerTest, LoopVolumeAndPitchReachTheLoopsButNotTheEffects) {
  player->PlayLoopSound(slime, 0, "");
  player->PlayLoopSound(slime, 0, "a");
  player->PlayLoopSound(slime, 0, "b");
  player->PlaySound("deny", 0.8f);
  player->SetLoopVolume(0.5f);
  player->SetLoopPitch(1.5f);
  EXPECT_EQ(loop->volume, 0.5f);
  EXPECT_EQ(loop->pitch, 1.5f);
  EXPECT_EQ(Source("LoopSoundObject_a")->volume, 0.5f);
  EXPECT_EQ(Source("LoopSoundObject_b")->volume, 0.5f);
  // Pitch reaches the main loop only, so an extra loop stays at 1, while volume reaches the extra
  // loops as well.
  EXPECT_EQ(Source("LoopSoundObject_b")->pitch, 1);
  EXPECT_EQ(Source("OneShotObject_deny")->volume, 0.8f);
}

TEST_F(SoundPlayerTest, MuteSoundsReachesOnlyTheListedSources) {
  player->PlayLoopSound(slime, 0, "a");
  player->MuteSounds(true);
  EXPECT_TRUE(music->mute);
  EXPECT_FALSE(loop->mute);
  EXPECT_FALSE(Source("LoopSoundObject_a")->mute);
  player->MuteSounds(false);
  EXPECT_FALSE(music->mute);
}

TEST_F(EngineTest, SoundPlayerWithAnEmptySoundsFolderWarnsAndHasNoClips) {
  TempDir temp("no-sounds");
  const std::filesystem::path& empty = temp.Path();
  std::filesystem::create_directories(empty / "Resources" / "Sounds");
  // Set before Restart, which starts the engine again with these options.
  configure = [&](EngineOptions& o) { o.contentDir = empty; };
  Restart();
  SoundPlayer* player = nullptr;
  // No frame runs between building the scene and the checks, so the folder is already read while
  // the scene is being built.
  BuildScene([&](Scene& scene) { player = &scene.CreateObject("S").AddComponent<SoundPlayer>(); });
  EXPECT_TRUE(log.Contains("Can't find sounds in dir _assets/Resources/Sounds_!"));
  EXPECT_TRUE(player->sounds.empty());
  log.Clear();
  player->PlaySound("deny", 1);
  EXPECT_THAT(log.Texts(LogLevel::Warning), ElementsAre("Can't find audioclip with name : deny"));
}

}  // namespace
}  // namespace minihub
