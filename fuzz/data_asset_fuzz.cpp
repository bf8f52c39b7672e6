// Data assets on any file: a typed record or an error naming the file, never a crash. The
// record has a field of every kind a table can hold, so each codec meets hostile values; the
// positions of an error are looked up as a failing load would.
#include <cstdlib>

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
  // A fresh database each time: a loaded table would be served from the cache.
  AssetDatabase assets(fixture.root());
  std::string_view bytes = fuzz::Bytes(data, size);
  fixture.Write("data/fuzz.json", bytes);
  std::shared_ptr<const FuzzTable> table = assets.LoadData<FuzzTable>("data/fuzz.json");
  (void)table;
  // The reader alone, and the position of every value it returns.
  try {
    JsonDocument doc = JsonDocument::Parse(bytes, "fuzz.json");
    if (doc.Locate(&doc.root()).line != 1 && !bytes.empty() && bytes.front() != ' ' &&
        bytes.front() != '\n' && bytes.front() != '\t' && bytes.front() != '\r')
      std::abort();
  } catch (const ContentError&) {
  }
  fixture.log().Clear();
  return 0;
}
