/*
 * Keeps an in-memory history of sound starts and stops in call order; a start carries its full
 * description, while a stop is stamped here with the engine's unscaled time.
 */
#include "platform/media/audio_output.h"

#include "platform/engine/engine.h"

namespace minihub {

void HeadlessAudioOutput::Started(const PlayedSound& sound) {
  records_.push_back({Record::Kind::Start, sound});
}

void HeadlessAudioOutput::Stopped(const std::string& source) {
  Record record{Record::Kind::Stop, {}};
  record.sound.source = source;
  // With no current engine the stop time stays 0.
  if (Engine* engine = Engine::CurrentOrNull())
    record.sound.startTime = engine->time().exactUnscaledTime;
  records_.push_back(std::move(record));
}

std::vector<PlayedSound> HeadlessAudioOutput::played() const {
  std::vector<PlayedSound> starts;
  for (const Record& record : records_)
    if (record.kind == Record::Kind::Start) starts.push_back(record.sound);
  return starts;
}

}  // namespace minihub
