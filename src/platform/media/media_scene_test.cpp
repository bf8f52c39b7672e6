/*
 * Checks that scene files can create and configure media components. Each test writes a JSON scene
 * into a temporary directory, which the fixture has installed as the engine's scene source, loads
 * it by name and runs one frame before looking at the result. One scene is valid and must load
 * without a log message; the other names an image that doesn't exist and must leave an error and
 * no object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "platform/assets/asset_database.h"
#include "platform/assets/scene_file.h"
#include "platform/engine/scene_object.h"
#include "platform/media/audio_source.h"
#include "platform/media/particle_system.h"
#include "platform/media/sprite_renderer.h"
#include "platform/media/video_player.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"

namespace minihub {
namespace {

using ::testing::HasSubstr;

// Media components as scene files name them, with the shipped content's assets.
class MediaSceneTest : public EngineTest {
 protected:
  MediaSceneTest() {
    dir = temp.Path();
    SceneFiles::Install(engine().scenes(), dir);
  }
  void Write(const std::string& name, const std::string& json) {
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(dir / (name + ".json")) << json;
  }
  template <class T>
  T* Get(const char* path) {
    // A missing object gives null, as the tests' ASSERT_NE checks expect, rather than a crash
    // inside the helper.
    SceneObject* object = engine().scenes().FindObject(path);
    return object == nullptr ? nullptr : object->GetComponent<T>();
  }
  TempDir temp{"media-scenes"};
  std::filesystem::path dir;
};

TEST_F(MediaSceneTest, SceneFilesSetUpMediaComponents) {
  Write("menu", R"({"objects": [
    {"name": "Sound", "components": [{"type": "AudioSource", "settings": {
      "clip": "Resources/Sounds/slime_loop.flac", "loop": true, "volume": 0.5,
      "playOnAwake": true}}]},
    {"name": "Item", "components": [{"type": "VideoPlayer", "settings": {
      "clip": "videos/preview.y4m", "targetTexture": "item1", "playOnAwake": true}}]},
    {"name": "Coin", "components": [{"type": "SpriteRenderer", "settings": {
      "sprite": "sprites/coin.png", "sortingOrder": 2, "color": "#ff8000"}}]},
    {"name": "Sparks", "components": [
      {"type": "ParticleSystem", "settings": {"rateOverTime": 4, "looping": false}},
      {"type": "ParticleSystemRenderer", "settings": {"sortingOrder": 1}}]}]})");
  engine().scenes().LoadScene("menu");
  Frames(1);

  auto* source = Get<AudioSource>("Sound");
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->isPlaying());
  // The clip's name is the file name without directory and extension.
  EXPECT_EQ(source->clip->name, "slime_loop");

  auto* player = Get<VideoPlayer>("Item");
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->isPlaying());
  // The scene gives only the name "item1"; the player must hold the same texture that the asset
  // database returns for that name.
  EXPECT_EQ(player->targetTexture, engine().assets().GetRenderTexture("item1"));
  EXPECT_EQ(player->targetTexture->shownClip(), "preview");

  auto* coin = Get<SpriteRenderer>("Coin");
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->sprite->width, 128);
  EXPECT_EQ(coin->sortingOrder, 2);
  // The green byte of #ff8000 is 0x80, or 128. The comparison is exact, so the expected value uses
  // the same division by 255 in float.
  EXPECT_EQ(coin->color.g, 128 / 255.0f);

  EXPECT_TRUE(Get<ParticleSystem>("Sparks")->isPlaying());
  EXPECT_EQ(Get<ParticleSystemRenderer>("Sparks")->sortingOrder, 1);
  // The message after << is evaluated only when the check fails, so [0] isn't reached on an empty
  // log.
  EXPECT_TRUE(log.Texts().empty()) << log.Texts()[0];
}

TEST_F(MediaSceneTest, MissingAssetFailsTheSceneNamingObjectAndField) {
  Write("bad", R"({"objects": [{"name": "Coin", "components": [{"type": "SpriteRenderer",
    "settings": {"sprite": "sprites/none.png"}}]}]})");
  engine().scenes().LoadScene("bad");
  Frames(1);
  // An ASSERT, because the next check reads element 0 and must not run on an empty list.
  ASSERT_EQ(log.Texts(LogLevel::Error).size(), 1u);
  EXPECT_THAT(log.Texts(LogLevel::Error)[0],
              HasSubstr("Coin: SpriteRenderer.sprite: sprites/none.png: no such image file"));
  // The bad field costs the whole object: Coin must not remain in the scene without its sprite.
  EXPECT_EQ(engine().scenes().FindObject("Coin"), nullptr);
}

}  // namespace
}  // namespace minihub
