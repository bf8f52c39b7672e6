/*
 * Holds the master volume, the output and the list of sources that have played, and reports them
 * through the sounds command. Sources enter the list through Track; NowPlaying then asks each
 * living one what it sounds. The list holds Refs, so a destroyed source reads as null and is
 * skipped until the next Track call removes it. The output is never null, because the constructor
 * and SetOutput both fall back to a headless one.
 */
#include "platform/media/audio_mixer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/media/audio_source.h"
#include "platform/session/session_commands.h"

namespace minihub {

AudioMixer::AudioMixer() : output_(std::make_shared<HeadlessAudioOutput>()) {}

AudioMixer& AudioMixer::Current() {
  return Engine::Current().services().GetOrCreate<AudioMixer>();
}

void AudioMixer::SetMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::SetOutput(std::shared_ptr<AudioOutput> output) {
  output_ = output ? std::move(output) : std::make_shared<HeadlessAudioOutput>();
}

HeadlessAudioOutput& AudioMixer::headless() {
  auto* headless = dynamic_cast<HeadlessAudioOutput*>(output_.get());
  if (headless == nullptr) throw std::logic_error("The audio output is not the headless one");
  return *headless;
}

std::vector<PlayedSound> AudioMixer::NowPlaying() const {
  std::vector<PlayedSound> sounding;
  for (const Ref<AudioSource>& source : sources_)
    if (source)
      for (PlayedSound& sound : source->Sounding()) sounding.push_back(std::move(sound));
  return sounding;
}

void AudioMixer::Track(AudioSource& source) {
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  for (const Ref<AudioSource>& s : sources_)
    if (s.get() == &source) return;
  sources_.emplace_back(source);
}

double AudioMixer::now() const {
  Engine* engine = Engine::CurrentOrNull();
  // Unscaled time, so a time scale of 0 does not stop this clock; without an engine it stands at
  // 0.
  return engine == nullptr ? 0 : engine->time().exactUnscaledTime;
}

// The runner's view of the headless output.
namespace {

std::string SoundLine(const PlayedSound& sound) {
  // A looping sound with volume 0.5 and audible volume 0.25 gives "Music: theme looping volume 0.5
  // (audible 0.25)".
  std::string line = sound.source + ": " + sound.clip + (sound.oneShot ? " once" : "") +
                     (sound.loop ? " looping" : "") + " volume " + FloatText(sound.volume);
  if (sound.mute) line += " muted";
  line += " (audible " + FloatText(sound.audibleVolume) + ")";
  return line;
}

}  // namespace

MINIHUB_SESSION_COMMAND(sounds, "sounds [played]",
                        "prints the master volume and what sounds now, or every sound started") {
  if (args.size() > 1 || (args.size() == 1 && args[0] != "played"))
    throw SessionError("expected nothing or \"played\"");
  AudioMixer& mixer = AudioMixer::Current();
  Transcript::Print("master volume " + FloatText(mixer.masterVolume()));
  if (args.empty()) {
    auto sounding = mixer.NowPlaying();
    if (sounding.empty()) Transcript::Print("nothing sounds");
    for (const PlayedSound& sound : sounding) Transcript::Print(SoundLine(sound));
    return;
  }
  // Cast here and not through headless(), which would throw a logic_error where the command's
  // other failures are a SessionError.
  auto* headless = dynamic_cast<HeadlessAudioOutput*>(&mixer.output());
  if (headless == nullptr) throw SessionError("the audio output keeps no record");
  for (const PlayedSound& sound : headless->played()) Transcript::Print(SoundLine(sound));
}

}  // namespace minihub
