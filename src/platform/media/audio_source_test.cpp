/*
 * Exercises audio sources against a clock stepped by hand: the tests start sounds on a parent and
 * a child source, run whole frames, then ask the sources, the mixer or the headless output what
 * sounds or was recorded. Clip lengths are multiples of the frame, so a sound ends exactly on a
 * frame boundary and the expected counts are exact. The remaining tests cover the "sounds"
 * command, the master volume's lifetime, the warnings and reading the settings from JSON.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/scene_object.h"
#include "platform/media/audio_mixer.h"
#include "platform/media/audio_source.h"
#include "platform/session/session_commands.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

// Frames of 1/8 s, exact in binary, so lengths end on a frame.
constexpr double kFrame = 0.125;

class AudioSourceTest : public EngineTest {
 protected:
  // "Other" is made a child of "Player", which gives the path "Player/Other" expected below. Both
  // pointers are borrowed from the scene and are good only while their objects live.
  AudioSourceTest() {
    BuildScene([this](Scene& scene) {
      SceneObject& player = scene.CreateObject("Player");
      source = &player.AddComponent<AudioSource>();
      SceneObject& other = scene.CreateObject("Other");
      other.SetParent(&player);
      second = &other.AddComponent<AudioSource>();
    });
    Frames(1, kFrame);
  }
  HeadlessAudioOutput& output() { return AudioMixer::Current().headless(); }

  AudioClipRef half = MakeAudioClip("half", 0.5f);
  AudioClipRef one = MakeAudioClip("one", 1.0f);
  AudioSource* source = nullptr;
  AudioSource* second = nullptr;
};

TEST_F(AudioSourceTest, NonLoopingClipStopsAfterItsLength) {
  struct Case {
    const char* name;
    float pitch;
    bool loop;
    // The 0.5 s clip spans 4 frames at pitch 1, so it still plays after 3. Pitch 2 makes it 0.25 s
    // or 2 frames (plays after 1), pitch 0.5 makes it 1 s or 8 frames (plays after 7).
    int framesPlaying;  // frames after which it still plays; -1: it never stops
  };
  for (const Case& c : {Case{"plain", 1, false, 3}, Case{"double pitch", 2, false, 1},
                        Case{"half pitch", 0.5f, false, 7}, Case{"looping", 1, true, -1},
                        Case{"held at pitch 0", 0, false, -1}}) {
    source->clip = half;
    source->pitch = c.pitch;
    source->loop = c.loop;
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << c.name;
    if (c.framesPlaying < 0) {
      Frames(40, kFrame);
      EXPECT_TRUE(source->isPlaying()) << c.name;
      // An endless sound needs an explicit stop for the check shared by all cases at the end of
      // the loop body to hold.
      source->Stop();
    } else {
      Frames(c.framesPlaying, kFrame);
      EXPECT_TRUE(source->isPlaying()) << c.name;
      Frames(1, kFrame);
      EXPECT_FALSE(source->isPlaying()) << c.name;
    }
    EXPECT_FALSE(source->isPlaying()) << c.name;
  }
}

TEST_F(AudioSourceTest, SoundsRunOnUnscaledTime) {
  engine().SetTimeScale(0);
  source->clip = half;
  source->Play();
  // Four frames make 0.5 s of unscaled time, the whole clip. On scaled time the sound would not
  // have moved at all.
  Frames(4, kFrame);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndPlayReplacesOnlyTheMainSound) {
  source->volume = 0.8f;
  source->PlayOneShot(half, 0.5f);
  source->PlayOneShot(one);
  source->clip = one;
  source->loop = true;
  source->Play();
  source->Play();  // restarts the main sound, leaving the one-shots
  auto now = AudioMixer::Current().NowPlaying();
  // Two one-shots and one main sound: the second Play removed the first one's voice, otherwise
  // there would be four.
  ASSERT_EQ(now.size(), 3u);
  EXPECT_EQ(now[0].clip, "half");
  // Source volume 0.8 times the one-shot's scale 0.5.
  EXPECT_FLOAT_EQ(now[0].volume, 0.4f);
  EXPECT_TRUE(now[0].oneShot);
  // The source loops by now, but loop is reported for the main sound only.
  EXPECT_FALSE(now[0].loop);
  // Voices are listed in start order, so the main sound comes last here.
  EXPECT_EQ(now[2].clip, "one");
  EXPECT_TRUE(now[2].loop);
  EXPECT_EQ(now[2].source, "Player");

  Frames(4, kFrame);  // the short one-shot is over
  EXPECT_EQ(AudioMixer::Current().NowPlaying().size(), 2u);
  // Eight frames in total reach 1 s, the length of the longer one-shot.
  Frames(4, kFrame);  // so is the long one; the loop goes on
  now = AudioMixer::Current().NowPlaying();
  ASSERT_EQ(now.size(), 1u);
  EXPECT_TRUE(now[0].loop);
  source->Stop();
  EXPECT_TRUE(AudioMixer::Current().NowPlaying().empty());
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OutputRecordsSourceVolumeMuteAndMaster) {
  second->mute = true;
  second->PlayOneShot(half, 1);
  // Set between the two starts, so only the second record is expected to carry a master volume of
  // 0.5.
  AudioListener::SetVolume(0.5f);
  source->volume = 0.6f;
  source->PlayOneShot(one, 0.5f);
  source->Stop();

  auto played = output().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].source, "Player/Other");
  EXPECT_TRUE(played[0].mute);
  EXPECT_EQ(played[0].audibleVolume, 0);
  EXPECT_EQ(played[1].source, "Player");
  EXPECT_FLOAT_EQ(played[1].volume, 0.3f);
  EXPECT_FLOAT_EQ(played[1].masterVolume, 0.5f);
  // 0.6 x 0.5 gives the volume 0.3, and the master volume 0.5 brings it to 0.15.
  EXPECT_FLOAT_EQ(played[1].audibleVolume, 0.15f);
  // Two starts and one stop; the stop comes last because records keep call order.
  ASSERT_EQ(output().records().size(), 3u);
  EXPECT_EQ(output().records()[2].kind, HeadlessAudioOutput::Record::Kind::Stop);
  EXPECT_EQ(output().records()[2].sound.source, "Player");

  // The master volume is the listener's: it silences what sounds now, without touching sources.
  AudioListener::SetVolume(0);
  auto now = AudioMixer::Current().NowPlaying();
  // No frame has run since the start, so the child's muted one-shot still sounds; the parent's was
  // stopped.
  ASSERT_EQ(now.size(), 1u);
  EXPECT_EQ(now[0].audibleVolume, 0);
  EXPECT_TRUE(second->isPlaying());
  for (float v : {-1.0f, 2.0f}) {
    AudioListener::SetVolume(v);
    // Values outside 0..1 are clamped to the nearer end: -1 reads back as 0 and 2 as 1.
    EXPECT_EQ(AudioListener::volume(), v < 0 ? 0 : 1);
  }
}

TEST_F(AudioSourceTest, SoundsCommandPrintsWhatSoundsAndWhatPlayed) {
  std::vector<std::string> lines;
  Transcript::SetSink([&](std::string_view line) { lines.emplace_back(line); });
  const auto* sounds = SessionCommands::Instance().Find("sounds");
  ASSERT_NE(sounds, nullptr);
  source->volume = 0.5f;
  source->PlayOneShot(half);
  second->mute = true;
  second->clip = one;
  second->loop = true;
  second->Play();
  // Lowered only after both starts. The history must still print "audible 0.5" for the half clip,
  // since its record was taken at master volume 1.
  AudioListener::SetVolume(0.5f);
  // 0.5 s ends the half clip, so it shows under "played" but no longer in the plain listing; the
  // looping sound shows in both.
  Frames(4, kFrame);
  sounds->run(engine(), {});
  sounds->run(engine(), {"played"});
  EXPECT_THROW(sounds->run(engine(), {"all"}), SessionError);
  Transcript::SetSink(nullptr);
  EXPECT_THAT(lines, ElementsAre("master volume 0.5",
                                 "Player/Other: one looping volume 1 muted (audible 0)",
                                 "master volume 0.5", "Player: half once volume 0.5 (audible 0.5)",
                                 "Player/Other: one looping volume 1 muted (audible 0)"));
}

// A master volume of 0 must not survive Restart, which brings it back to 1.
TEST_F(AudioSourceTest, MasterVolumeIsPerProcess) {
  AudioListener::SetVolume(0);
  Restart();
  EXPECT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioSourceTest, DisabledSourceStopsAndDoesNotStart) {
  source->clip = one;
  source->Play();
  // Deactivating the object stops the sound without a warning; the first warning comes from the
  // Play that follows.
  source->object().SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  EXPECT_FALSE(source->isPlaying());
  second->SetEnabled(false);
  second->PlayOneShot(half);
  EXPECT_FALSE(second->isPlaying());
  EXPECT_THAT(log.Texts(LogLevel::Warning),
              ElementsAre("Can not play a disabled audio source (Player)",
                          "Can not play a disabled audio source (Player/Other)"));

  // Becoming active again does not resume the sound, as playOnAwake is off. The null clip is
  // reported before the source's own state is looked at.
  source->object().SetActive(true);
  source->PlayOneShot(nullptr);
  EXPECT_EQ(log.Texts(LogLevel::Warning).back(),
            "PlayOneShot was called with no audio clip (Player)");
  source->Play();
  // Destroying the object while its clip plays must leave nothing sounding in the mixer.
  Destroy(source->object());
  EXPECT_TRUE(AudioMixer::Current().NowPlaying().empty());
}

TEST_F(AudioSourceTest, SettingsReadFromSceneFilesWithShippedClips) {
  // A bare component with no object is enough to read fields; the context supplies the file and
  // object names that open the error message below.
  AudioSource read;
  FieldContext context;
  context.file = "scenes/menu.json";
  context.objectPath = "Sound";
  FieldsOf<AudioSource>().Read(
      read, Json::parse(R"({"clip": "Resources/Sounds/deny.wav", "volume": 0.5, "loop": true,
                      "spatialBlend": 0})"),
      context);
  ASSERT_TRUE(read.clip);
  EXPECT_EQ(read.clip->name, "deny");
  EXPECT_NEAR(read.clip->length, 0.25, 1e-3);
  EXPECT_EQ(read.volume, 0.5f);
  // Writing must give back the content path rather than the clip's short name, so settings survive
  // a round trip.
  EXPECT_EQ(FieldsOf<AudioSource>().Write(read)["clip"], "Resources/Sounds/deny.wav");
  try {
    FieldsOf<AudioSource>().Read(read, Json::parse(R"({"clip": "Resources/Sounds/nope.wav"})"),
                                 context);
    FAIL() << "a missing clip is an error";
  } catch (const ContentError& e) {
    EXPECT_STREQ(e.what(),
                 "scenes/menu.json: Sound: clip: Resources/Sounds/nope.wav: no such audio file");
  }
}

}  // namespace
}  // namespace minihub
