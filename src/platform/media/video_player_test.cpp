/*
 * Plays a made-up clip into a texture and reads back which frame the texture last received, so no
 * decoding is needed. Further tests cover the active render target, which outlives a single
 * texture but not an engine restart, and the reading and writing of player settings. The clock
 * moves only through Frames, which makes each expected frame number a matter of arithmetic.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/assets/asset_database.h"
#include "platform/engine/scene_object.h"
#include "platform/media/video_player.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

constexpr double kFrame = 0.125;

class VideoPlayerTest : public EngineTest {
 protected:
  VideoPlayerTest() {
    auto made = std::make_shared<VideoClip>();
    made->name = "preview";
    made->frameRate = 8;
    made->frameCount = 16;
    // Length has to agree with the other two by hand, as no file is read here: 16 frames / 8 a
    // second = 2 s. One engine frame of 0.125 s is then exactly one clip frame.
    made->length = 2;
    clip = made;
    BuildScene([this](Scene& scene) {
      player = &scene.CreateObject("Item").AddComponent<VideoPlayer>([this](VideoPlayer& p) {
        p.clip = clip;
        p.targetTexture = texture;
      });
    });
    Frames(1, kFrame);
  }

  VideoClipRef clip;
  RenderTextureRef texture = std::make_shared<RenderTexture>("preview", 32, 32);
  VideoPlayer* player = nullptr;
};

TEST_F(VideoPlayerTest, PlaysFramesIntoItsTexture) {
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(texture->shownFrame(), -1);
  player->Play();
  EXPECT_EQ(texture->shownClip(), "preview");
  EXPECT_EQ(texture->shownFrame(), 0);
  Frames(3, kFrame);
  EXPECT_EQ(texture->shownFrame(), 3);
  // 3 + 14 = 17 frames are 2.125 s; the remainder after 2 s is 0.125 s, which at 8 a second is
  // frame 1.
  Frames(14, kFrame);  // 2.125 s in: a looping clip wraps
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(texture->shownFrame(), 1);

  player->Stop();
  // Frames pass after the stop to show that the player no longer draws.
  Frames(2, kFrame);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(texture->shownFrame(), 1) << "the texture keeps its last frame";
  player->Play();
  EXPECT_EQ(texture->shownFrame(), 0) << "a stopped player starts over";
}

TEST_F(VideoPlayerTest, NonLoopingStopsAtTheEndAndPauseHolds) {
  player->isLooping = false;
  player->Play();
  Frames(4, kFrame);
  player->Pause();
  // This whole second passes while paused and must not count: the position stays at 0.5 s, frame
  // 4.
  Frames(8, kFrame);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_TRUE(player->isPaused());
  EXPECT_EQ(player->frame(), 4);
  player->Play();
  // 4 + 11 = 15 frames make 1.875 s, just short of the end; one more reaches 2.0 s and stops the
  // clip, with the frame number held at 15.
  Frames(11, kFrame);
  EXPECT_TRUE(player->isPlaying());
  EXPECT_EQ(texture->shownFrame(), 15);
  Frames(1, kFrame);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_EQ(texture->shownFrame(), 15) << "the last frame stays";

  player->object().SetActive(false);
  // playOnAwake is left false, so enabling the object again does not start the clip.
  player->object().SetActive(true);
  EXPECT_FALSE(player->isPlaying());
}

TEST_F(VideoPlayerTest, ClearingThroughTheActiveTargetRestoresTheOldOne) {
  auto other = std::make_shared<RenderTexture>("other", 8, 8);
  player->Play();
  RenderTexture::SetActive(other.get());

  // The save, switch, clear and restore steps of a typical caller; the clear must land on the
  // player's texture and leave the other one untouched.
  RenderTexture* previous = RenderTexture::active();
  RenderTexture::SetActive(player->targetTexture.get());
  RenderTexture::ClearActive(true, true, Color{0, 0, 0, 0});
  RenderTexture::SetActive(previous);

  EXPECT_EQ(RenderTexture::active(), other.get());
  EXPECT_EQ(texture->shownClip(), "");
  EXPECT_EQ(texture->clearColor(), (Color{0, 0, 0, 0}));
  EXPECT_EQ(texture->clearCount(), 1);
  EXPECT_EQ(texture->depthClearCount(), 1);
  EXPECT_EQ(other->clearCount(), 0);

  RenderTexture::SetActive(nullptr);
  // With no active target the clear goes to the screen, where it is only counted.
  RenderTexture::ClearActive(false, true, Color{});
  EXPECT_EQ(RenderTexture::screenClearCount(), 1);

  RenderTexture::SetActive(other.get());
  // This is the last reference, so the destructor runs here and takes the texture off as target.
  other.reset();
  EXPECT_EQ(RenderTexture::active(), nullptr) << "a released texture stops being the target";
  // This texture stays alive in the fixture, so the null seen after the restart comes from the
  // reset of process state and not from a destructor.
  RenderTexture::SetActive(texture.get());
  Restart();
  EXPECT_EQ(RenderTexture::active(), nullptr);
  EXPECT_EQ(RenderTexture::screenClearCount(), 0);
}

TEST_F(VideoPlayerTest, SceneSettingsShareTheNamedTextureAndReadTheShippedClip) {
  // A player outside any scene is enough, since reading settings needs only the running Engine's
  // asset database.
  VideoPlayer read;
  FieldContext context;
  context.file = "scenes/menu.json";
  FieldsOf<VideoPlayer>().Read(read, Json::parse(R"({"clip": "videos/preview.y4m",
      "targetTexture": {"name": "item1", "width": 64, "height": 32}, "isLooping": true})"),
                               context);
  ASSERT_TRUE(read.clip);
  EXPECT_DOUBLE_EQ(read.clip->length, 2.0);
  // Compares pointers: the name must lead to the very same texture object, not to an equal copy.
  EXPECT_EQ(read.targetTexture, engine().assets().GetRenderTexture("item1"));
  EXPECT_EQ(read.targetTexture->width(), 64);
  EXPECT_EQ(FieldsOf<VideoPlayer>().Write(read)["targetTexture"],
            Json::parse(R"({"name": "item1", "width": 64, "height": 32})"));
  // A wrong type, an empty name and an unknown key must each be refused with a ContentError.
  for (const char* bad : {R"({"targetTexture": 5})", R"({"targetTexture": {"name": ""}})",
                          R"({"targetTexture": {"name": "x", "depth": 2}})"})
    EXPECT_THROW(FieldsOf<VideoPlayer>().Read(read, Json::parse(bad), context), ContentError)
        << bad;
}

}  // namespace
}  // namespace minihub
