#include "platform/session/console_values.h"

#include "platform/engine/engine.h"

namespace minihub {

void StartConsoleReading(ConsoleReading& reading, Engine& engine, const std::string& objectPath,
                         const std::string& what) {
  reading.deferred.Clear();
  reading.context = FieldContext{};
  reading.context.objectPath = objectPath;
  reading.context.field = what;
  reading.context.findObject = [&engine](const std::string& path) {
    return engine.scenes().FindObject(path);
  };
  reading.context.deferred = &reading.deferred;
}

void ConsoleReading::RunDeferred() {
  deferred.RunAll([](const ContentError&) { throw; });  // the first failure ends the reading
}

Json ConsoleJson(const std::string& word) {
  Json parsed = Json::parse(word, nullptr, /*allow_exceptions=*/false);
  // 250 parses as a number, while Canvas/Coins does not parse and becomes a string.
  if (parsed.is_discarded()) return Json(word);
  return parsed;
}

std::string ConsoleTextOf(const Json& value) {
  return value.dump();
}

}  // namespace minihub
