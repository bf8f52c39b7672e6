// JsonDocument: a content file's JSON (scenes, prefabs, data tables), read so that an error can
// say where it is.
//
//   JsonDocument doc = JsonDocument::ReadFile(file, "scenes/menu.json");  // throws ContentError
//   const Json& root = doc.root();
//   JsonPosition at = doc.Locate(&root["objects"][0]);                     // line 3, column 5
//
// The reader is strict where a hand-edited file is likely wrong and where hostile input could
// hurt: a key twice in one object is an error naming the key, nesting stops at kMaxDepth, a
// number beyond a double's range is an error, and nothing recurses on the input. Its errors give
// the position ("file:line:column: ...") and never quote the text around it, which may hold a key.
// Positions are looked up only when an error is reported; a clean load pays for a list of
// offsets, not a map.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/engine/text.h"

namespace minihub {

struct JsonPosition {
  uint32_t line = 0;  // from 1; 0 when unknown
  uint32_t column = 0;
};

class JsonDocument final : public JsonPositions {
 public:
  static constexpr size_t kMaxDepth = 1024;

  // Throws ContentError "<name>:<line>:<column>: not valid JSON: <problem>".
  static JsonDocument Parse(std::string_view text, std::string name);
  // Reads the whole file at once; throws ContentError "<name>: cannot be read" when it cannot.
  static JsonDocument ReadFile(const std::filesystem::path& file, std::string name);

  const Json& root() const { return root_; }
  const std::string& name() const { return name_; }
  // Where a value of this document begins; {0, 0} for a value that is not in it.
  JsonPosition Locate(const Json* value) const;
  // "name:line:column", or the name alone when the value is not in the document.
  std::string Where(const Json* value) const;
  std::string PositionText(const Json* value) const override;

 private:
  Json root_;
  std::vector<JsonPosition> positions_;  // every value's start, in document order
  std::string name_;
};

}  // namespace minihub
