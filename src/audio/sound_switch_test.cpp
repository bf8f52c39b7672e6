/*
 * Tests the sound switch alone, next to a SoundPlayer and loaded from a scene file, and also the
 * component that plays a loop while its object is held. The SoundSwitchTest fixture leaves
 * building the scene to each test, since one of them restarts the engine and builds again to see
 * the stored choice return. Results are read from the key-value store, the listener volume, the
 * sprites and the mixer's records.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "audio/menu_slime_sound.h"
#include "audio/sound_player.h"
#include "audio/sound_volume_controller.h"
#include "platform/assets/scene_file.h"
#include "platform/engine/component_registry.h"
#include "platform/media/audio_mixer.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/ui/input.h"

namespace minihub {
namespace {

// Has to match the key the controller writes; with another spelling the HasKey check below would
// pass without proving anything.
constexpr const char* kKey = "SoundVolumeController_isOn";

class SoundSwitchTest : public EngineTest {
 protected:
  // Can be called again after Restart: it makes the same objects and refills the pointers below,
  // which until then refer to the previous scene.
  void Build() {
    BuildScene([this](Scene& scene) {
      SceneObject& toggle = scene.CreateObject("Toggle");
      icon = &scene.CreateObject("Icon", &toggle).AddComponent<Image>();
      button = &toggle.AddComponent<Button>();
      toggle.AddComponent<Image>();
      sounds = &scene.CreateObject("Sounds").AddComponent<Button>();
      controller = &toggle.AddComponent<SoundVolumeController>([&](SoundVolumeController& c) {
        c.spr = *icon;
        c.btn = *button;
        c.btnSounds = *sounds;
        c.spriteOn = on;
        c.spriteOff = off;
      });
    });
    Frames(1);
  }
  SpriteRef on = std::make_shared<Sprite>(Sprite{"sound_on", "sprites/sound_on.png"});
  SpriteRef off = std::make_shared<Sprite>(Sprite{"sound_off", "sprites/sound_off.png"});
  Image* icon = nullptr;
  Button* button = nullptr;
  Button* sounds = nullptr;
  SoundVolumeController* controller = nullptr;
};

TEST_F(SoundSwitchTest, SoundIsOnUntilTheFirstClickStoresOff) {
  Build();
  // Starting up must not write the default. A missing key is what means "on", and only a click
  // stores a value.
  EXPECT_FALSE(store.HasKey(kKey));
  EXPECT_TRUE(controller->isOn);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_EQ(icon->sprite, on);

  Tap(controller->object());
  // The fallback of -1 keeps a missing key apart from a stored 0.
  EXPECT_EQ(store.GetInt(kKey, -1), 0);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  EXPECT_EQ(icon->sprite, off);
  EXPECT_EQ(button->normalSprite, off);
  // The sprite is shown in three places: the icon, the button's normal sprite and the Image on the
  // switch's own object.
  EXPECT_EQ(controller->object().GetComponent<Image>()->sprite, off);
  EXPECT_FALSE(sounds->enabled());

  Restart();  // the switch holds in the next run
  Build();
  EXPECT_FALSE(controller->isOn);
  EXPECT_EQ(AudioListener::volume(), 0.0f);
  controller->PublicOnClick();
  EXPECT_EQ(store.GetInt(kKey, -1), 1);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_TRUE(sounds->enabled());
}

TEST_F(SoundSwitchTest, SilencesPlayersWithoutTouchingTheirState) {
  SoundPlayer* player = nullptr;
  BuildScene([&](Scene& scene) {
    player = &scene.CreateObject("Player").AddComponent<SoundPlayer>();
    // None of the switch's references are set here, so the click also has to work with empty ones.
    scene.CreateObject("Toggle").AddComponent<SoundVolumeController>();
  });
  Frames(1);
  controller = engine().scenes().FindObject("Toggle")->GetComponent<SoundVolumeController>();
  controller->OnClick();
  player->PlaySound("deny", 0.7f);
  PlayedSound played = AudioMixer::Current().headless().played().back();
  // The effect keeps the volume it was asked for, 0.7, while the master volume of 0 brings the
  // audible volume to 0.
  EXPECT_EQ(played.volume, 0.7f);
  EXPECT_EQ(played.audibleVolume, 0.0f);
}

TEST_F(EngineTest, SlimeSoundPlaysTheMainLoopWhileItsObjectIsHeld) {
  AudioSource* loop = nullptr;
  BuildScene([&](Scene& scene) {
    SceneObject& sound = scene.CreateObject("Sound");
    loop = &sound.AddComponent<AudioSource>();
    sound.AddComponent<SoundPlayer>([&](SoundPlayer& p) { p.loopSoundSource = *loop; });
    SceneObject& slime = scene.CreateObject("Slime");
    slime.AddComponent<Image>([](Image& i) { i.colliderEnabled = true; });
    // This clip is made apart from the player's table; the player accepts it because the table has
    // a clip of the same name.
    slime.AddComponent<Menu_SlimeSound>(
        [](Menu_SlimeSound& m) { m.slimeSound = MakeAudioClip("slime_loop", 1); });
  });
  Frames(1);
  // Press returns the finger that Release needs later; the loop should last exactly between the
  // two.
  int finger = Input::Current().Press(*engine().scenes().FindObject("Slime"));
  Frames(1);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_EQ(loop->clip->name, "slime_loop");
  Seconds(3);
  EXPECT_TRUE(loop->isPlaying());
  Input::Current().Release(finger);
  Frames(1);
  EXPECT_FALSE(loop->isPlaying());

  Destroy(*engine().scenes().FindObject("Sound"));
  Frames(1);
  auto* slime = engine().scenes().FindObject("Slime")->GetComponent<Menu_SlimeSound>();
  slime->Touch();  // no sound player: nothing
  slime->DontTuch();
}

TEST_F(EngineTest, SceneFileSetsUpTheSoundComponents) {
  // A scene file names component types as text, so each must be registered. Checking them first
  // reports the missing name instead of a failed load.
  for (const char* name :
       {"SoundPlayer", "AudioPlayer", "SoundVolumeController", "Menu_SlimeSound"})
    EXPECT_NE(ComponentRegistry::Instance().Find(name), nullptr) << name;

  TempDir temp("audio");
  std::filesystem::path file = temp.Path() / "sound.json";
  // References to objects and components are written as object names, clips and sprites as paths,
  // and null leaves a reference empty. "Off" has a click list that calls PublicOnClick on "Toggle"
  // by name. The temporary stream closes at the end of this statement, so the file is complete
  // before the scene is loaded.
  std::ofstream(file) << R"({"objects": [
    {"name": "Sound", "components": [
      {"type": "AudioSource", "settings": {"volume": 0.5}},
      {"type": "SoundPlayer", "settings": {"loopSoundSource": "Sound", "sources": ["Music"]}}]},
    {"name": "Music", "components": [{"type": "AudioSource"}]},
    {"name": "Slime", "components": [
      {"type": "Menu_SlimeSound", "settings": {"slimeSound": "Resources/Sounds/slime_loop.flac"}}]},
    {"name": "Toggle", "components": [
      {"type": "Image"},
      {"type": "Button"},
      {"type": "SoundVolumeController", "settings": {
        "spr": "Toggle", "btn": "Toggle", "spriteOn": "sprites/sound_on.png",
        "spriteOff": "sprites/sound_off.png", "btnSounds": null}}]},
    {"name": "Off", "components": [{"type": "Button", "settings": {"clickList": [
      {"target": "Toggle", "method": "PublicOnClick"}]}}]}]})";
  engine().scenes().Register("sound", SceneFiles::BuilderFor(file));
  engine().scenes().LoadScene("sound");
  Frames(1);

  SceneObject* sound = engine().scenes().FindObject("Sound");
  // If the scene did not load, the last log line is printed as the likely reason.
  ASSERT_NE(sound, nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
  auto* player = sound->GetComponent<SoundPlayer>();
  // 0.5 is the volume set in the file, so the name "Sound" was resolved to the AudioSource on that
  // object.
  EXPECT_EQ(player->loopSoundSource->volume, 0.5f);
  ASSERT_EQ(player->sources.size(), 1u);
  Input::Current().Press(*engine().scenes().FindObject("Slime"));
  Frames(1);
  EXPECT_EQ(player->loopSoundSource->clip->name, "slime_loop");

  auto* toggle = engine().scenes().FindObject("Toggle")->GetComponent<SoundVolumeController>();
  ASSERT_TRUE(toggle->spriteOff);
  // The tap lands on another object, so the switch can only change through the click list.
  Tap(*engine().scenes().FindObject("Off"));
  EXPECT_FALSE(toggle->isOn);
  EXPECT_EQ(toggle->spr->sprite, toggle->spriteOff);
}

}  // namespace
}  // namespace minihub
