// Runner commands that play sounds through the scene's sound player and show what sounds.
#include <string>

#include "audio/sound_player.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/media/audio_mixer.h"
#include "platform/session/session_commands.h"

namespace minihub {

namespace {

// Lets a session script play, loop, stop and list sounds. Effects and loops go through the scene's
// SoundPlayer, looked up anew for each command because the scene may have none, while status asks
// the mixer directly and works without one. Bad input is raised as a SessionError, which the
// runner reports together with the usage text.
SoundPlayer& Player() {
  if (!SoundPlayer::Instance) throw SessionError("no sound player in this scene");
  return *SoundPlayer::Instance;
}

// `what` names the argument in the error, as in `volume: not a number: "loud"`.
float Number(const std::string& text, const char* what) {
  std::optional<float> value = ParseFloat(text);
  if (!value) throw SessionError(std::string(what) + ": not a number: \"" + text + "\"");
  return *value;
}

void PrintStatus() {
  Transcript::Print("master volume " + FloatText(AudioListener::volume()));
  // Shows each sound's `volume`, whereas the line written when a sound starts shows its
  // `audibleVolume`, so the two can differ.
  for (const PlayedSound& sound : AudioMixer::Current().NowPlaying())
    Transcript::Print("  \"" + sound.clip + "\" on " + sound.source + (sound.loop ? ", loop" : "") +
                      (sound.mute ? ", muted" : "") + ", volume " + FloatText(sound.volume));
}

}  // namespace

MINIHUB_SESSION_COMMAND(sound,
                        "sound play NAME [VOLUME] | sound loop NAME [DELAY [POSTFIX]] | "
                        "sound stop [POSTFIX] | sound status",
                        "plays an effect or a loop through the sound player, stops a loop, or "
                        "lists what sounds now") {
  // The command's own name isn't in args: `sound play tap 0.5` arrives as three words, which is
  // why the counts below include the action.
  if (args.empty()) throw SessionError("expected play, loop, stop or status");
  const std::string& what = args[0];
  if (what == "status") {
    if (args.size() != 1) throw SessionError("status takes no argument");
    PrintStatus();
    return;
  }
  if (what == "play") {
    if (args.size() < 2 || args.size() > 3) throw SessionError("play: expected NAME [VOLUME]");
    Player().PlaySound(args[1], args.size() == 3 ? Number(args[2], "volume") : 1.0f);
    return;
  }
  if (what == "loop") {
    if (args.size() < 2 || args.size() > 4)
      throw SessionError("loop: expected NAME [DELAY [POSTFIX]]");
    SoundPlayer& player = Player();
    // Looked up here because PlayLoopSound takes a clip, and so that an unknown name becomes an
    // error for the script.
    AudioClipRef clip = player.FindClip(args[1]);
    if (!clip) throw SessionError("loop: no clip \"" + args[1] + "\" in the sound player's table");
    // A missing delay means 0 and a missing postfix an empty one, the same default that stop uses.
    player.PlayLoopSound(clip, args.size() >= 3 ? Number(args[2], "delay") : 0,
                         args.size() == 4 ? args[3] : "");
    return;
  }
  if (what == "stop") {
    if (args.size() > 2) throw SessionError("stop: expected [POSTFIX]");
    Player().StopLoopSound(args.size() == 2 ? args[1] : "");
    return;
  }
  throw SessionError("unknown sound command \"" + what + "\" (one of: play, loop, stop, status)");
}

}  // namespace minihub
