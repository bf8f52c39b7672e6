#include "platform/media/audio_mixer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"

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
  return engine == nullptr ? 0 : engine->time().exactUnscaledTime;
}

}  // namespace minihub
