/*
 * Checks what a page is told about sound, using a headless web view that loads a small page from a
 * temporary content folder. Tests speak as the page, change the listener volume, run frames and
 * read the messages that arrived.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/web_game_sound.h"
#include "platform/media/audio_mixer.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"
#include "platform/web/headless_web_view.h"
#include "platform/web/web_view.h"

namespace minihub {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class WebGameSoundTest : public EngineTest {
 protected:
  WebGameSoundTest() {
    fs::create_directories(temp.Path() / "game");
    std::ofstream(temp.Path() / "game" / "index.html") << "<html></html>";
    // The options must be in place before Restart, and the scene is built after it, since it
    // belongs to the restarted engine.
    configure = [this](EngineOptions& options) { options.contentDir = temp.Path(); };
    Restart();
    BuildScene([this](Scene& scene) {
      SceneObject& game = scene.CreateObject("Game");
      view = &game.AddComponent<WebView>();
      game.AddComponent<WebGameSound>([this](WebGameSound& s) { s.webView = *view; });
    });
    view->Load(view->AssetUrl("game/index.html"));
    Frames(1);
  }
  HeadlessWebViewBackend& page() { return *static_cast<HeadlessWebViewBackend*>(view->backend()); }
  // What the page heard of sound (the pause state it is told at hello aside).
  std::vector<std::string> SoundHeard() {
    // Taking the messages also removes them, so each call returns only what came since the last
    // one. The "told once" check depends on that.
    std::vector<std::string> heard;
    for (std::string& m : page().TakeToPage())
      if (m.find("sound") != std::string::npos) heard.push_back(m);
    return heard;
  }

  TempDir temp{"webgamesound"};
  WebView* view = nullptr;
};

TEST_F(WebGameSoundTest, ThePageHearsTheSwitchAtHelloAndAtEachChange) {
  const std::string on = WebGameSound::Message(true), off = WebGameSound::Message(false);
  EXPECT_EQ(off, R"({"type":"sound","on":false})");
  AudioListener::SetVolume(0);
  Frames(1);
  EXPECT_THAT(SoundHeard(), IsEmpty()) << "nothing before the page says hello";

  page().PageSays(R"({"type":"hello"})");
  Frames(1);
  EXPECT_THAT(SoundHeard(), ElementsAre(off)) << "a page starts with the switch as it is";
  Frames(3);
  EXPECT_THAT(SoundHeard(), IsEmpty()) << "told once, not every frame";

  // Each volume gets its own frame because changes are noticed once per frame: 1 sends on, 0.5
  // sends nothing, 0 sends off.
  AudioListener::SetVolume(1);
  Frames(1);
  AudioListener::SetVolume(0.5f);  // still on: nothing new to say
  Frames(1);
  AudioListener::SetVolume(0);
  Frames(1);
  EXPECT_THAT(SoundHeard(), ElementsAre(on, off));

  // A page loaded again says hello again and is told again.
  page().PageSays(R"({"type":"hello"})");
  // The state is still off, yet it is sent again: a hello is answered even when nothing has
  // changed.
  Frames(1);
  EXPECT_THAT(SoundHeard(), ElementsAre(off));
}

}  // namespace
}  // namespace minihub
