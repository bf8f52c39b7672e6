// The scene reader on any file: a scene or clear errors, never a crash, a hang or a leak. Three
// prefabs are there to be placed (one nested in another, one with lists of references to
// override), a component with reference lists of both kinds (plain and inside records), and a
// sprite, a clip and a sound to be named.
#include <string>
#include <vector>

#include "content_fixture.h"
#include "platform/assets/scene_file.h"
#include "platform/engine/component_registry.h"

namespace minihub {

struct FuzzLink {
  Ref<SceneObject> target;
  std::string label;
  static void DescribeFields(FieldTable<FuzzLink>& t) {
    t.Field("target", &FuzzLink::target).Field("label", &FuzzLink::label);
  }
};

// Lists whose elements resolve references after every object exists.
class FuzzLinks : public Component {
 public:
  std::vector<Ref<SceneObject>> targets;
  std::vector<FuzzLink> links;
  static void DescribeFields(FieldTable<FuzzLinks>& t) {
    t.Field("targets", &FuzzLinks::targets).Field("links", &FuzzLinks::links);
  }
};
MINIHUB_REGISTER_COMPONENT(FuzzLinks);

}  // namespace minihub

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace minihub;
  static fuzz::ContentFixture fixture;
  static const bool prepared = [] {
    fixture.Write("prefabs/Item.json", R"({"name": "Item", "components": [{"type": "Label",
      "settings": {"text": "1"}}], "children": [{"name": "Badge", "prefab": "Badge"}]})");
    fixture.Write("prefabs/Badge.json", R"({"name": "Badge", "active": false, "components": [
      {"type": "Image"}]})");
    fixture.Write("prefabs/Tap.json", R"({"name": "Tap", "components": [
      {"type": "Button", "settings": {"clickList": [{"target": "./Badge", "method": "SetActive"},
                                                    {"target": ".", "method": "SetActive"}]}},
      {"type": "FuzzLinks", "settings": {"targets": ["./Badge", "."],
                                         "links": [{"target": "./Badge", "label": "b"}]}}],
      "children": [{"name": "Badge", "prefab": "Badge"}]})");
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
