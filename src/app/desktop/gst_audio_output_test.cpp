/*
 * Checks the life of a sound from start to removal by running the GLib main context by hand, since
 * ends and errors reach the output only through it. One test follows a one-shot and a loop of the
 * same clip; the other covers sounds that are skipped, refused or fail once started.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/desktop/gst_audio_output.h"
#include "platform/engine/log.h"

namespace minihub {
namespace {

// Plays the shipped sounds into a sink that discards them, as fast as they decode.
class GstAudioOutputTest : public ::testing::Test {
 protected:
  GstAudioOutputTest() : output(Content(), "fakesink") {}
  static std::filesystem::path Content() {
    const char* content = std::getenv("MINIHUB_CONTENT");
    return content ? content : "content";
  }
  static PlayedSound Sound(std::string path, bool loop = false) {
    PlayedSound sound;
    sound.source = "Player/Music";
    sound.clipPath = std::move(path);
    sound.loop = loop;
    return sound;
  }
  // Gives up after 2000 rounds of 5 ms sleep, about 10 s, and returns the condition's last answer.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) {
      while (g_main_context_iteration(nullptr, FALSE)) {
      }
      g_usleep(5 * 1000);
    }
    return done();
  }

  // Declared before output, so it captures from the output's construction until after its
  // destruction.
  LogCapture log;
  GstAudioOutput output;
};

TEST_F(GstAudioOutputTest, AOneShotEndsByItselfALoopUntilStopped) {
  output.Started(Sound("Resources/Sounds/deny.wav"));
  EXPECT_EQ(output.playing(), 1u);
  EXPECT_TRUE(RunUntil([&] { return output.playing() == 0; }));

  output.Started(Sound("Resources/Sounds/deny.wav", true));
  // About 250 ms of main loop time, in which the loop must not be removed.
  for (int i = 0; i < 50; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(5 * 1000);
  }
  EXPECT_EQ(output.playing(), 1u) << "a looping sound starts over";
  output.Stopped("Player/Other");
  EXPECT_EQ(output.playing(), 1u);
  output.Stopped("Player/Music");
  EXPECT_EQ(output.playing(), 0u);
  EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(GstAudioOutputTest, SoundsThatCannotPlayLeaveNothingBehind) {
  output.Started(Sound(""));
  output.Started(Sound("../outside.wav"));
  EXPECT_EQ(output.playing(), 0u);
  EXPECT_TRUE(log.Contains("Desktop: refused a sound outside the content folder: ../outside.wav"));

  // This path lies inside the content folder, so the failure comes later, as a bus error.
  output.Started(Sound("Resources/Sounds/missing.wav"));
  EXPECT_TRUE(RunUntil([&] { return output.playing() == 0; }));
  bool reported = false;
  for (const std::string& text : log.Texts(LogLevel::Warning))
    reported |= text.rfind("Desktop: a sound could not play: ", 0) == 0;
  EXPECT_TRUE(reported);
}

}  // namespace
}  // namespace minihub
