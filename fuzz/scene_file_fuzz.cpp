// The scene reader on any file: a scene or clear errors, never a crash, a hang or a leak. Two
// prefabs are there to be placed, one of them nested in the other, and a sprite, a clip and a
// sound to be named.
#include "content_fixture.h"
#include "platform/assets/scene_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace minihub;
  static fuzz::ContentFixture fixture;
  static const bool prepared = [] {
    fixture.Write("prefabs/Item.json", R"({"name": "Item", "components": [{"type": "Label",
      "settings": {"text": "1"}}], "children": [{"name": "Badge", "prefab": "Badge"}]})");
    fixture.Write("prefabs/Badge.json", R"({"name": "Badge", "active": false, "components": [
      {"type": "Image"}]})");
    fixture.AddMedia();
    SceneFiles::Install(fixture.engine().scenes(), fixture.root() / "scenes");
    return true;
  }();
  (void)prepared;
  fixture.Write("scenes/fuzz.json", fuzz::Bytes(data, size));
  fixture.engine().scenes().LoadScene("fuzz");
  fixture.engine().Step(1.0 / 60);
  fixture.log().Clear();
  return 0;
}
