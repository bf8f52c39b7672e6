/*
 * Checks scene files end to end: the tests write JSON into a temporary folder, load or query it
 * through the scene manager, and compare the resulting objects or the logged errors. Two
 * registered components, one inheriting the other's fields, give the reader settings of many kinds
 * to fill. The fixture installs the file source on the folder, so a name passed to Write can be
 * loaded straight away.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/component_registry.h"
#include "platform/engine/scene_file.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {

enum class Mood { Calm, Loud };
// The names used in files: "Loud" reads as Mood::Loud, Describe writes it back, and the error for
// an unknown value lists them in this order.
template <>
struct EnumNames<Mood> {
  static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"},
                                                            {Mood::Loud, "Loud"}};
};

// Element type of a list setting. Keys may be left out, as in {"title": "b"}, which gives no
// price.
struct Entry {
  std::string title;
  int32_t price = 0;
  static void DescribeFields(FieldTable<Entry>& t) {
    t.Field("title", &Entry::title).Field("price", &Entry::price);
  }
};

class Gadget : public Component {
 public:
  bool flag = false;
  int32_t count = 0;
  float speed = 1;
  std::string text;
  Mood mood = Mood::Calm;
  Color tint;
  std::vector<Entry> entries;
  Ref<SceneObject> target;
  Ref<Gadget> other;
  // Not in the field table: it keeps the count that OnCreated saw, and -1 means the hook never
  // ran.
  int createdWithCount = -1;
  void OnCreated() override { createdWithCount = count; }
  // Ties the keys of "settings" to members; a key without an entry here, such as "cuont", is an
  // error.
  static void DescribeFields(FieldTable<Gadget>& t) {
    t.Field("flag", &Gadget::flag)
        .Field("count", &Gadget::count)
        .Field("speed", &Gadget::speed)
        .Field("text", &Gadget::text)
        .Field("mood", &Gadget::mood)
        .Field("tint", &Gadget::tint)
        .Field("entries", &Gadget::entries)
        .Field("target", &Gadget::target)
        .Field("other", &Gadget::other);
  }
};
MINIHUB_REGISTER_COMPONENT(Gadget);

class BigGadget : public Gadget {
 public:
  int32_t extra = 0;
  static void DescribeFields(FieldTable<BigGadget>& t) {
    // Takes over Gadget's fields, so one settings object can set both "count" and "extra".
    t.Inherit<Gadget>().Field("extra", &BigGadget::extra);
  }
};
MINIHUB_REGISTER_COMPONENT(BigGadget);

namespace {

class SceneFileTest : public EngineTest {
 protected:
  // The test's name is part of the folder's, which keeps the tests of a run apart. The folder has
  // to exist before Write is called, since an ofstream creates no directories.
  SceneFileTest() {
    dir = std::filesystem::temp_directory_path() /
          ("minihub-scenes-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    SceneFiles::Install(engine().scenes(), dir);
  }
  ~SceneFileTest() override { std::filesystem::remove_all(dir); }
  // The temporary stream is closed at the end of the statement, so the text is written out before
  // a load reads it. Writing the same name again replaces the file.
  void Write(const std::string& name, const std::string& json) {
    std::ofstream(dir / (name + ".json")) << json;
  }
  std::filesystem::path dir;
};

TEST_F(SceneFileTest, ReadsObjectsComponentsAndEveryKindOfSetting) {
  Write("menu", R"({"objects": [
    {"name": "Canvas", "position": [10, 20], "children": [
      {"name": "Coins", "active": false}]},
    {"name": "G", "components": [
      {"type": "BigGadget", "settings": {
        "flag": true, "count": 7, "speed": 2.5, "text": "hi \"there\"", "mood": "Loud",
        "tint": "#ff000080", "entries": [{"title": "a", "price": 5}, {"title": "b"}],
        "target": "Canvas/Coins", "other": "G", "extra": 3}}]}]})");
  // Outside a frame the load is done when this returns, so the objects can be looked up at once.
  engine().scenes().LoadScene("menu");
  SceneObject* g = engine().scenes().FindObject("G");
  ASSERT_NE(g, nullptr);
  auto* gadget = g->GetComponent<BigGadget>();
  ASSERT_NE(gadget, nullptr);
  EXPECT_TRUE(gadget->flag);
  EXPECT_EQ(gadget->count, 7);
  EXPECT_EQ(gadget->createdWithCount, 7);  // settings are in place before OnCreated
  EXPECT_EQ(gadget->speed, 2.5f);
  EXPECT_EQ(gadget->text, "hi \"there\"");
  EXPECT_EQ(gadget->mood, Mood::Loud);
  // The last pair of digits is alpha: hex 80 is 128 of 255, about 0.502.
  EXPECT_NEAR(gadget->tint.a, 128 / 255.0f, 1e-6);
  ASSERT_EQ(gadget->entries.size(), 2u);
  EXPECT_EQ(gadget->entries[0].price, 5);
  EXPECT_EQ(gadget->entries[1].title, "b");
  // An inactive object can still be the target of a reference.
  EXPECT_TRUE(gadget->target == engine().scenes().FindObject("Canvas/Coins"));
  EXPECT_FALSE(engine().scenes().FindObject("Canvas/Coins")->activeSelf());
  // "G" names the object that holds this gadget, so the component found there is the gadget
  // itself.
  EXPECT_TRUE(gadget->other == gadget);
  EXPECT_EQ(gadget->extra, 3);
  // Two numbers are enough for a position; z stays 0.
  EXPECT_EQ(engine().scenes().FindObject("Canvas")->transform().localPosition,
            (Vector3{10, 20, 0}));
  EXPECT_EQ(gadget->TypeName(), "BigGadget");

  // The way back: Describe gives the enum as its name and the reference as a path, the forms the
  // file used.
  Json settings = ComponentRegistry::Instance().Describe(*gadget);
  EXPECT_EQ(settings["mood"], "Loud");
  EXPECT_EQ(settings["target"], "Canvas/Coins");
  EXPECT_EQ(settings["entries"][0]["title"], "a");
}

TEST_F(SceneFileTest, ErrorsNameFileObjectAndFieldAndLoadNothing) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Each error is the text after the file name: object path, field, problem. In the numeric cases,
  // 3000000000 exceeds the int32 maximum of 2147483647, and 1e39 the largest float, about 3.4e38.
  // Where "other" names B, B comes after A in the file, yet the complaint is about its missing
  // component, since references are looked up once all objects exist.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       "A: components[0].type: unknown component type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"cuont": 1}}]}]})",
       "A: Gadget.cuont: unknown field"},
      {R"({"objects": [{"name": "P", "children": [{"name": "A", "components": [
          {"type": "Gadget", "settings": {"count": "many"}}]}]}]})",
       "P/A: Gadget.count: expected an integer, found a text"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"mood": "Sad"}}]}]})",
       "A: Gadget.mood: unknown value \"Sad\" (one of: Calm, Loud)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"entries": [{"price": 1.5}]}}]}]})",
       "A: Gadget.entries[0].price: expected an integer, found a decimal number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"target": "B"}}]}]})",
       "A: Gadget.target: no object \"B\" in the scene"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"other": "B"}}]}, {"name": "B"}]})",
       "A: Gadget.other: \"B\" has no such component"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", "A: colour: unknown key"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"count": 3000000000}}]}]})",
       "A: Gadget.count: integer out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"speed": 1e39}}]}]})",
       "A: Gadget.speed: number out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"tint": [1, 0, -1e40]}}]}]})",
       "A: Gadget.tint: number out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"tint": "#-1ffff"}}]}]})",
       "A: Gadget.tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"#-1ffff\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"tint": "# 1ffff"}}]}]})",
       "A: Gadget.tint: expected a colour"},
  };
  for (const Case& c : cases) {
    Write("bad", c.json);
    // Forgets the previous case's error, which would otherwise be counted below.
    log.Clear();
    engine().scenes().LoadScene("bad");
    auto errors = log.Texts(LogLevel::Error);
    // One error per load: the first failure abandons the build.
    ASSERT_EQ(errors.size(), 1u) << c.json;
    std::string expected = (dir / "bad.json").string() + ": " + c.error;
    // A substring match, because the manager puts "Scene 'bad' couldn't be loaded: " in front.
    EXPECT_THAT(errors[0], ::testing::HasSubstr(expected)) << c.json;
    // The half-built scene was destroyed and never became the current one.
    EXPECT_EQ(engine().scenes().FindObject("A"), nullptr);
  }
  // The list is never closed, so parsing fails before any object is built.
  Write("broken", "{\"objects\": [");
  log.Clear();
  engine().scenes().LoadScene("broken");
  EXPECT_THAT(log.Texts(LogLevel::Error)[0],
              ::testing::HasSubstr("broken.json: is not valid JSON"));
}

TEST_F(SceneFileTest, UnsafeSceneNamesAreNotFiles) {
  Write("ok", R"({"objects": []})");
  // An empty list of objects still makes a scene.
  EXPECT_TRUE(engine().scenes().HasScene("ok"));
  // Turned down for its slash, before the disk is looked at. "missing" passes that check and fails
  // for want of a file.
  EXPECT_FALSE(engine().scenes().HasScene("../ok"));
  EXPECT_FALSE(engine().scenes().HasScene("missing"));
  // Names come back without ".json", in the form LoadScene takes.
  EXPECT_THAT(SceneFiles::List(dir), ::testing::ElementsAre("ok"));
}

}  // namespace
}  // namespace minihub
