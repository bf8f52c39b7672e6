/*
 * Formats each start or stop reported by the audio output interface as one line and hands it to
 * Transcript, keeping no state.
 */
#include "app/transcript_audio.h"

#include "platform/engine/text.h"
#include "platform/session/session_commands.h"

namespace minihub {

void TranscriptAudioOutput::Started(const PlayedSound& sound) {
  std::string how;
  if (sound.oneShot) how += "one shot, ";
  if (sound.loop) how += "loop, ";
  if (sound.mute) how += "muted, ";
  how += "volume " + FloatText(sound.audibleVolume);
  // The normal pitch of 1 goes unmentioned, which keeps ordinary lines short.
  if (sound.pitch != 1) how += ", pitch " + FloatText(sound.pitch);
  Transcript::Print("[sound] play \"" + sound.clip + "\" on " + sound.source + " (" + how + ")");
}

void TranscriptAudioOutput::Stopped(const std::string& source) {
  Transcript::Print("[sound] stop " + source);
}

}  // namespace minihub
