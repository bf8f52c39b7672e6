// Data assets on any file: a typed record or an error naming the file, never a crash. The
// record has a field of every kind a table can hold, so each codec meets hostile values, and
// fields that name sprites, clips, sounds and other tables, which the fixture holds. The reader
// alone must place every value it returns inside the text.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "content_fixture.h"
#include "platform/assets/asset_database.h"

namespace minihub {

enum class FuzzKind { Free, VideoCount, Shop };
template <>
struct EnumNames<FuzzKind> {
  static constexpr std::pair<FuzzKind, const char*> values[] = {
      {FuzzKind::Free, "Free"}, {FuzzKind::VideoCount, "VideoCount"}, {FuzzKind::Shop, "Shop"}};
};

struct FuzzRow {
  int32_t index = 0;
  int64_t big = 0;
  uint8_t small = 0;
  float price = 0;
  double weight = 0;
  bool on = false;
  FuzzKind kind = FuzzKind::Free;
  Color tint;
  Vector2 at;
  std::string text;
  std::vector<int32_t> counts;
  SpriteRef icon;
  VideoClipRef clip;
  AudioClipRef sound;
  static void DescribeFields(FieldTable<FuzzRow>& t) {
    t.Field("index", &FuzzRow::index)
        .Field("big", &FuzzRow::big)
        .Field("small", &FuzzRow::small)
        .Field("price", &FuzzRow::price)
        .Field("weight", &FuzzRow::weight)
        .Field("on", &FuzzRow::on)
        .Field("kind", &FuzzRow::kind)
        .Field("tint", &FuzzRow::tint)
        .Field("at", &FuzzRow::at)
        .Field("text", &FuzzRow::text)
        .Field("counts", &FuzzRow::counts)
        .Field("icon", &FuzzRow::icon)
        .Field("clip", &FuzzRow::clip)
        .Field("sound", &FuzzRow::sound);
  }
};

struct FuzzTable {
  std::string key;
  std::vector<FuzzRow> rows;
  std::vector<std::vector<FuzzRow>> groups;
  std::shared_ptr<const FuzzTable> next;
  static void DescribeFields(FieldTable<FuzzTable>& t) {
    t.Secret("key", &FuzzTable::key)
        .Field("rows", &FuzzTable::rows)
        .Field("groups", &FuzzTable::groups)
        .Field("next", &FuzzTable::next);
  }
};

}  // namespace minihub

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace minihub;
  static fuzz::ContentFixture fixture;
  static const bool media = (fixture.AddMedia(), true);
  (void)media;
  // A fresh Engine: its asset cache would serve a table read for an earlier input.
  fixture.RestartEngine();
  std::string_view bytes = fuzz::Bytes(data, size);
  fixture.Write("data/fuzz.json", bytes);
  std::shared_ptr<const FuzzTable> table =
      fixture.engine().assets().LoadData<FuzzTable>("data/fuzz.json");
  (void)table;

  try {
    JsonDocument doc = JsonDocument::Parse(bytes, "fuzz.json");
    const auto lines = static_cast<uint32_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1;
    std::vector<const Json*> open = {&doc.root()};
    while (!open.empty()) {
      const Json* value = open.back();
      open.pop_back();
      JsonPosition at = doc.Locate(value);
      if (at.line < 1 || at.line > lines || at.column < 1 || at.column > size) std::abort();
      if (value->is_structured())
        for (const Json& inner : *value) open.push_back(&inner);
    }
  } catch (const ContentError&) {
  }
  fixture.log().Clear();
  return 0;
}
