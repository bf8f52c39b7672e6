/*
 * Checks how scene and prefab JSON becomes live objects and how faulty files are reported. The
 * fixture points an engine at a temporary content folder. A typical test writes files there, loads
 * a scene by name, then inspects the objects or the captured log. Loading reads the files and
 * queues object references, which are resolved once every object exists, so reference errors come
 * after the reading errors. The log is shared by all loads within a test and has to be cleared
 * before the errors of one load are counted. The last test needs no engine and checks the field
 * paths from which error messages are built.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/assets/scene_file.h"
#include "platform/engine/component_registry.h"
#include "platform/testing/engine_fixture.h"
#include "platform/testing/temp_dir.h"

namespace minihub {

// The numeric values matter as well as the names: a setting may give 1 for Loud, and the error for
// an unknown number lists "Calm = 0, Loud = 1".
enum class Mood { Calm, Loud };
template <>
struct EnumNames<Mood> {
  // The table supplies both the accepted names and the order in which an error lists them. The
  // specialization has to be declared before Gadget's field table uses Mood, or the primary
  // template would be picked.
  static constexpr std::pair<Mood, const char*> values[] = {{Mood::Calm, "Calm"},
                                                            {Mood::Loud, "Loud"}};
};

// Element type of a list setting. Its own field table lets errors reach inside an element, as in
// "Gadget.entries[0].price". A key left out keeps the default, so {"title": "b"} leaves price at
// 0.
struct Entry {
  std::string title;
  int32_t price = 0;
  static void DescribeFields(FieldTable<Entry>& t) {
    t.Field("title", &Entry::title).Field("price", &Entry::price);
  }
};

// Holds one field for each kind of setting the tests cover: flag, integer, decimal, text,
// enumeration, colour, list of structs, references to an object and to a component, list of
// references, and secret. The initial values are what remains when a file leaves a setting out.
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
  std::vector<Ref<SceneObject>> targets;
  std::string apiKey;
  // Not in the field table, so a scene file can't set it. It starts at -1, a value no scene here
  // gives to count, so a test can tell whether OnCreated ran and what it saw.
  int createdWithCount = -1;
  // Copies count at the moment of creation. If settings were applied after OnCreated, this would
  // record the default 0 instead of the value from the file.
  void OnCreated() override { createdWithCount = count; }
  // The strings are the keys used in "settings" and, behind the component's type name, in override
  // keys and error messages. Renaming one changes the file format and the texts expected below.
  static void DescribeFields(FieldTable<Gadget>& t) {
    t.Field("flag", &Gadget::flag)
        .Field("count", &Gadget::count)
        .Field("speed", &Gadget::speed)
        .Field("text", &Gadget::text)
        .Field("mood", &Gadget::mood)
        .Field("tint", &Gadget::tint)
        .Field("entries", &Gadget::entries)
        .Field("target", &Gadget::target)
        .Field("other", &Gadget::other)
        .Field("targets", &Gadget::targets)
        .Secret("apiKey", &Gadget::apiKey);
  }
};
// Makes "Gadget" usable as a "type" in the JSON. The same name is the prefix in "Gadget.count",
// both in error messages and in override keys.
MINIHUB_REGISTER_COMPONENT(Gadget);

class BigGadget : public Gadget {
 public:
  int32_t extra = 0;
  // Inherit brings in the base's table, so one "settings" object can mix keys of Gadget with
  // "extra". Without it, "count" on a BigGadget would not be declared here.
  static void DescribeFields(FieldTable<BigGadget>& t) {
    t.Inherit<Gadget>().Field("extra", &BigGadget::extra);
  }
};
MINIHUB_REGISTER_COMPONENT(BigGadget);

namespace {

class SceneFileTest : public EngineTest {
 protected:
  // The base class is constructed first, so the engine is available in this body. Install runs
  // while the folder is still empty, yet files written later are found, because names are looked
  // up and files read when a scene is asked for.
  SceneFileTest() {
    root = temp.Path();
    dir = root / "scenes";
    std::filesystem::create_directories(dir);
    // Prefabs live beside the scenes folder, under the same root. Install is given only the scenes
    // folder, so the two have to stay siblings for placements to find their files.
    std::filesystem::create_directories(root / "prefabs");
    SceneFiles::Install(engine().scenes(), dir);
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next load. Writing the same name again replaces the file.
  void Write(const std::string& name, const std::string& json) {
    std::ofstream(dir / (name + ".json")) << json;
  }
  void WritePrefab(const std::string& name, const std::string& json) {
    std::ofstream(root / "prefabs" / (name + ".json")) << json;
  }
  // The error lines of loading a scene, with the folder taken out.
  std::vector<std::string> LoadErrors(const std::string& name) {
    log.Clear();
    engine().scenes().LoadScene(name);
    std::vector<std::string> lines;
    for (std::string line : log.Texts(LogLevel::Error)) {
      // Repeats until the root is gone from the line, since one message can hold several paths,
      // such as a prefab's and the scene's. The extra 1 in the erased length is the slash, leaving
      // "scenes/bad.json:3:46: ...".
      for (size_t at; (at = line.find(root.string() + "/")) != std::string::npos;)
        line.erase(at, root.string().size() + 1);
      lines.push_back(line);
    }
    return lines;
  }
  TempDir temp{"scenes"};
  std::filesystem::path root, dir;
};

TEST_F(SceneFileTest, ReadsObjectsComponentsAndEveryKindOfSetting) {
  // G refers to itself through "other" and to an inactive object through "target". The reference
  // to G is declared as Ref<Gadget> but G carries a BigGadget, so a derived component has to
  // satisfy it.
  Write("menu", R"({"objects": [
    {"name": "Canvas", "position": [10, 20], "children": [
      {"name": "Coins", "active": false}]},
    {"name": "G", "components": [
      {"type": "BigGadget", "settings": {
        "flag": true, "count": 7, "speed": 2.5, "text": "hi \"there\"", "mood": "Loud",
        "tint": "#ff000080", "entries": [{"title": "a", "price": 5}, {"title": "b"}],
        "target": "Canvas/Coins", "other": "G", "extra": 3}}]}]})");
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
  // The last two digits are alpha: hex 80 is 128, so the expected value is 128 / 255, about 0.502.
  EXPECT_NEAR(gadget->tint.a, 128 / 255.0f, 1e-6);
  ASSERT_EQ(gadget->entries.size(), 2u);
  EXPECT_EQ(gadget->entries[0].price, 5);
  EXPECT_EQ(gadget->entries[1].title, "b");
  // References written as text are already resolved to the object when LoadScene returns. The path
  // also finds Canvas/Coins although it is inactive.
  EXPECT_TRUE(gadget->target == engine().scenes().FindObject("Canvas/Coins"));
  EXPECT_FALSE(engine().scenes().FindObject("Canvas/Coins")->activeSelf());
  EXPECT_TRUE(gadget->other == gadget);
  EXPECT_EQ(gadget->extra, 3);
  // A position of two numbers leaves z at 0.
  EXPECT_EQ(engine().scenes().FindObject("Canvas")->transform().localPosition,
            (Vector3{10, 20, 0}));
  EXPECT_EQ(gadget->TypeName(), "BigGadget");

  // Describing goes the other way, from the live component to JSON: the enumeration comes back as
  // its name and the reference as the path of its object.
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
  // Each expected text starts with line and column, counted from 1, and the column is that of the
  // offending value, not its key. In the "cuont" case the key starts at column 75 and the value 1
  // at column 84, which is what the error gives.
  const Case cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
       ":1:52: A: components[0].type: unknown component type \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"cuont": 1}}]}]})",
       ":1:84: A: Gadget.cuont: unknown field"},
      {R"({"objects": [{"name": "P", "children": [{"name": "A", "components": [
          {"type": "Gadget", "settings": {"count": "many"}}]}]}]})",
       ":2:52: P/A: Gadget.count: expected an integer, found a text"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"mood": "Sad"}}]}]})",
       ":1:83: A: Gadget.mood: unknown value \"Sad\" (one of: Calm, Loud)"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"entries": [{"price": 1.5}]}}]}]})",
       ":1:97: A: Gadget.entries[0].price: expected an integer, found a decimal number"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"target": "B"}}]}]})",
       ":1:85: A: Gadget.target: no object \"B\" in the scene"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"other": "B"}}]}, {"name": "B"}]})",
       ":1:84: A: Gadget.other: \"B\" has no such component"},
      {R"({"objects": [{"name": "A", "colour": 1}]})", ":1:38: A: colour: unknown key"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"count": 3000000000}}]}]})",
       ":1:84: A: Gadget.count: integer out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"speed": 1e39}}]}]})",
       ":1:84: A: Gadget.speed: number out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"tint": [1, 0, -1e40]}}]}]})",
       ":1:83: A: Gadget.tint: number out of range"},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"tint": "#-1ffff"}}]}]})",
       ":1:83: A: Gadget.tint: expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"#-1ffff\""},
      {R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"tint": "# 1ffff"}}]}]})",
       ":1:83: A: Gadget.tint: expected a colour"},
  };
  // Each round overwrites the same "bad" scene, which works because the file is read afresh at
  // each load. The log has to be cleared every time, or the count of one error would include
  // earlier rounds.
  for (const Case& c : cases) {
    Write("bad", c.json);
    log.Clear();
    engine().scenes().LoadScene("bad");
    auto errors = log.Texts(LogLevel::Error);
    // An ASSERT, because the next check reads errors[0], which an empty list doesn't have.
    ASSERT_EQ(errors.size(), 1u) << c.json;
    std::string expected = (dir / "bad.json").string() + c.error;
    EXPECT_THAT(errors[0], ::testing::HasSubstr(expected)) << c.json;
    // Object A is well formed in these cases apart from the faulty part, so finding it would mean
    // that part of a rejected scene had been put in place.
    EXPECT_EQ(engine().scenes().FindObject("A"), nullptr);
  }
  // The text is 13 characters long, so column 14 is just past its end: a file cut short is
  // reported where the input stops.
  Write("broken", "{\"objects\": [");
  log.Clear();
  engine().scenes().LoadScene("broken");
  EXPECT_THAT(log.Texts(LogLevel::Error)[0],
              ::testing::HasSubstr("broken.json:1:14: not valid JSON"));
}

TEST_F(SceneFileTest, EveryErrorOfAFileIsReportedWithItsLineAndColumn) {
  // The order of the expected lines shows the order of reading. B's unknown key comes before the
  // error in its child, although it stands later in the line, so an object's own keys are checked
  // before its children. The "Nowhere" reference comes last because it waits for all objects.
  Write("bad", R"({"objects": [
  {"name": "A", "components": [
    {"type": "Gadget", "settings": {"cuont": 1, "mood": 7, "target": "Nowhere"}},
    {"type": "Nope"}]},
  {"name": "A"},
  {"name": "B", "children": [{"name": 5}], "colour": 1}]})");
  // The child whose name is 5 has no usable name, so its error carries the parent's path B and the
  // column of the child's opening brace, 30. The closing line counts 6 errors; the duplicate name
  // is a warning and isn't counted.
  EXPECT_THAT(
      LoadErrors("bad"),
      ::testing::ElementsAre(
          "scenes/bad.json:3:46: A: Gadget.cuont: unknown field",
          "scenes/bad.json:3:57: A: Gadget.mood: unknown value 7 (one of: Calm = 0, Loud = 1)",
          "scenes/bad.json:4:14: A: components[1].type: unknown component type \"Nope\"",
          "scenes/bad.json:6:54: B: colour: unknown key",
          "scenes/bad.json:6:30: B: name: expected a text",
          "scenes/bad.json:3:70: A: Gadget.target: no object \"Nowhere\" in the scene",
          "Scene 'bad' couldn't be loaded: scenes/bad.json: 6 errors (listed above)"));
  EXPECT_THAT(log.Texts(LogLevel::Warning),
              ::testing::ElementsAre(::testing::HasSubstr(
                  "bad.json:5:3: A: another object of this name is under the same parent")));
  EXPECT_EQ(engine().scenes().FindObject("A"), nullptr);
}

TEST_F(SceneFileTest, ASecretFieldIsNeverShown) {
  Write(
      "s",
      R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"apiKey": "k-12345"}},
                                                        {"type": "Gadget"}]}]})");
  engine().scenes().LoadScene("s");
  auto gadgets = engine().scenes().FindObject("A")->GetComponents<Gadget>();
  ASSERT_EQ(gadgets.size(), 2u);
  EXPECT_EQ(gadgets[0]->apiKey, "k-12345");
  // The field itself holds the text from the file, while its description tells only whether there
  // is one.
  EXPECT_EQ(ComponentRegistry::Instance().Describe(*gadgets[0])["apiKey"], "(set)");
  EXPECT_EQ(ComponentRegistry::Instance().Describe(*gadgets[1])["apiKey"], "(empty)");
  // A syntax error just after the key shows where it is, not what is around it.
  Write(
      "bad",
      R"({"objects": [{"name": "B", "components": [{"type": "Gadget", "settings": {"apiKey": "k-12345" "count": 1}}]}]})");
  std::vector<std::string> errors = LoadErrors("bad");
  ASSERT_EQ(errors.size(), 1u);
  // Column 95 is the quote that opens "count", where a comma was needed. The match is on the whole
  // line, so quoting any of the surrounding text in the message would fail the test.
  EXPECT_EQ(
      errors[0],
      "Scene 'bad' couldn't be loaded: scenes/bad.json:1:95: not valid JSON: expected ',' or '}'");
}

TEST_F(SceneFileTest, EnumerationsReadByNameOrNumber) {
  Write("s",
        R"({"objects": [{"name": "A", "components": [{"type": "Gadget", "settings": {"mood": 1}}]},
                              {"name": "B", "components": [{"type": "Gadget", "settings": {"mood": "Loud"}}]}]})");
  engine().scenes().LoadScene("s");
  EXPECT_EQ(engine().scenes().FindObject("A")->GetComponent<Gadget>()->mood, Mood::Loud);
  EXPECT_EQ(engine().scenes().FindObject("B")->GetComponent<Gadget>()->mood, Mood::Loud);
}

TEST_F(SceneFileTest, HostileFilesGetAClearErrorNotACrash) {
  // Each step opens an object and its children array, so depth n makes 2n + 2 levels of JSON: 300
  // gives 602, 10000 gives 20002.
  auto nest = [](int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; i++) text += R"({"name": "n", "children": [)";
    for (int i = 0; i < depth; i++) text += "]}";
    return text + "]}";
  };
  // 20002 levels exceed the parser's limit of 1024, so "deep" fails as JSON. The 602 levels of
  // "tall" parse, and it fails only later, on the limit of 256 nested objects. Changing either
  // depth or limit can move a case from one check to the other.
  Write("deep", nest(10000));
  Write("tall", nest(300));
  // The outer brace is level 1 and the first bracket, at column 13, level 2. Level 1025 is
  // therefore the 1024th bracket, at column 12 + 1024 = 1036, the column expected below.
  Write("brackets", R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}");
  Write("twice", "{\"objects\": [{\"name\": \"A\", \"components\": [],\n  \"components\": []}]}");
  Write("huge", R"({"objects": [{"name": "A", "position": [1e999, 0]}]})");
  struct Case {
    const char* scene;
    const char* error;
  };
  const Case cases[] = {
      {"deep", "not valid JSON: nested deeper than 1024 levels"},
      {"brackets", "scenes/brackets.json:1:1036: not valid JSON: nested deeper than 1024 levels"},
      {"tall",
       "n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n/n"},
      {"twice", "scenes/twice.json:2:3: not valid JSON: the key \"components\" appears twice"},
      {"huge", "scenes/huge.json:1:41: not valid JSON: a number beyond the range of a double"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors = LoadErrors(c.scene);
    ASSERT_EQ(errors.size(), 1u) << c.scene;
    EXPECT_THAT(errors[0], ::testing::HasSubstr(c.error)) << c.scene;
  }
  // The case above looks only for a stretch of the long object path, so the reason is checked
  // here.
  EXPECT_THAT(LoadErrors("tall")[0], ::testing::HasSubstr("objects nested deeper than 256 levels"));
}

TEST_F(SceneFileTest, PrefabsAreTemplatesWithOverridesByPath) {
  // "./Price" starts at the root of the placed prefab, so one file yields Shelf/First/Price in one
  // placement and Shelf/Second/Price in another. Item also places the prefab Badge, whose "."
  // means Badge's own root, not Item's.
  WritePrefab("Item", R"({"name": "Item", "components": [
      {"type": "Gadget", "settings": {"count": 1, "text": "plain", "target": "./Price"}}],
    "children": [
      {"name": "Price", "components": [{"type": "Gadget", "settings": {"count": 10}}]},
      {"name": "Badge", "prefab": "Badge"}]})");
  WritePrefab("Badge", R"({"name": "Badge", "active": false,
    "components": [{"type": "Gadget", "settings": {"text": "new", "other": "."}}]})");
  // An override key is a path below the placed root, then "/active" or a component and field.
  // First has no overrides and shows the prefab's own values. In an override "./" also starts at
  // the placed root: the one for Price's target gives Shelf/Second/Badge, while "Shelf/First" is
  // looked up from the top of the scene.
  Write("shop", R"({"objects": [{"name": "Shelf", "children": [
      {"prefab": "Item", "name": "First"},
      {"prefab": "Item", "name": "Second", "position": [5, 0],
       "overrides": {"Gadget.count": 2, "Price/Gadget.count": 20, "Badge/active": true,
                     "Badge/Gadget.text": "hot", "Gadget.target": "Shelf/First",
                     "Price/Gadget.target": "./Badge"},
       "children": [{"name": "Extra"}]}]}]})");
  engine().scenes().LoadScene("shop");
  // The streamed text is evaluated only when the assertion fails, so indexing the first error is
  // valid there: the list is then not empty.
  ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
  // Returns null both when the path finds no object and when the object has no Gadget.
  auto gadget = [&](const char* path) {
    SceneObject* object = engine().scenes().FindObject(path);
    return object == nullptr ? nullptr : object->GetComponent<Gadget>();
  };
  ASSERT_NE(gadget("Shelf/First"), nullptr);
  EXPECT_EQ(gadget("Shelf/First")->count, 1);
  EXPECT_EQ(gadget("Shelf/First/Price")->count, 10);
  EXPECT_TRUE(gadget("Shelf/First")->target == engine().scenes().FindObject("Shelf/First/Price"));
  EXPECT_FALSE(engine().scenes().FindObject("Shelf/First/Badge")->activeSelf());
  EXPECT_EQ(gadget("Shelf/First/Badge")->text, "new");
  EXPECT_TRUE(gadget("Shelf/First/Badge")->other == gadget("Shelf/First/Badge"));

  EXPECT_EQ(gadget("Shelf/Second")->count, 2);
  // A field without an override keeps the prefab's value, even though its neighbour count was
  // replaced.
  EXPECT_EQ(gadget("Shelf/Second")->text, "plain");
  EXPECT_EQ(gadget("Shelf/Second/Price")->count, 20);
  EXPECT_TRUE(engine().scenes().FindObject("Shelf/Second/Badge")->activeSelf());
  EXPECT_EQ(gadget("Shelf/Second/Badge")->text, "hot");
  EXPECT_TRUE(gadget("Shelf/Second")->target == engine().scenes().FindObject("Shelf/First"));
  EXPECT_TRUE(gadget("Shelf/Second/Price")->target ==
              engine().scenes().FindObject("Shelf/Second/Badge"));
  EXPECT_EQ(engine().scenes().FindObject("Shelf/Second")->transform().localPosition.x, 5);
  // Children written in the placement are added to those from the prefab; Price and Badge are
  // still there beside Extra.
  EXPECT_NE(engine().scenes().FindObject("Shelf/Second/Extra"), nullptr);
}

TEST_F(SceneFileTest, TheOutermostPlacementNamesAPrefabWhoseRootPlacesAnother) {
  // Wrapped has no objects of its own: its root is a placement of Badge renamed to Inner. Placing
  // it as Outer has to win over both Inner and Badge.
  WritePrefab("Badge", R"({"name": "Badge", "components": [{"type": "Gadget"}]})");
  WritePrefab("Wrapped", R"({"prefab": "Badge", "name": "Inner"})");
  Write("shop", R"({"objects": [{"prefab": "Wrapped", "name": "Outer"}, {"prefab": "Wrapped"}]})");
  engine().scenes().LoadScene("shop");
  ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
  EXPECT_NE(engine().scenes().FindObject("Outer"), nullptr);
  EXPECT_NE(engine().scenes().FindObject("Inner"), nullptr);  // unnamed: the prefab's own name
}

// A prefab placed many times repeats its warnings as often: past the first few of a kind, one
// line sums up the rest. The scene still loads.
TEST_F(SceneFileTest, RepeatedWarningsAreSummedUpAfterTheFirstFew) {
  // Three children of one name give two warnings per row, since the first has nothing to clash
  // with. Three rows make six, one more than the five that are listed in full.
  WritePrefab("Row", R"({"name": "Row", "children": [
    {"name": "Cell"}, {"name": "Cell"}, {"name": "Cell"}]})");
  Write("grid", R"({"objects": [{"name": "Grid", "children": [
    {"prefab": "Row", "name": "R0"}, {"prefab": "Row", "name": "R1"},
    {"prefab": "Row", "name": "R2"}]}]})");
  engine().scenes().LoadScene("grid");
  ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
  EXPECT_NE(engine().scenes().FindObject("Grid/R2/Cell"), nullptr);
  const std::string duplicate =
      "another object of this name is under the same parent; paths reach the first";
  auto warnings = log.Texts(LogLevel::Warning);
  ASSERT_EQ(warnings.size(), 6u);  // two in each of three rows: five listed, one line for the rest
  EXPECT_THAT(warnings[0], ::testing::HasSubstr("prefabs/Row.json:2:23: Grid/R0/Cell: " +
                                                duplicate + " (prefab \"Row\" in "));
  EXPECT_THAT(warnings[4], ::testing::HasSubstr("Grid/R2/Cell: " + duplicate));
  EXPECT_EQ(warnings[5],
            (dir / "grid.json").string() + ": ... and 1 more like it (" + duplicate + ")");
}

TEST_F(SceneFileTest, PrefabErrorsNameTheSceneThePrefabAndTheField) {
  // Inner places Loop, and Loop places itself as a child. The error therefore appears at
  // Item/Inner, one level inside Loop, and its chain names Loop, Item and the scene.
  WritePrefab("Item",
              R"({"name": "Item", "components": [{"type": "Gadget", "settings": {"cuont": 1}}],
    "children": [{"name": "Inner", "prefab": "Loop"}]})");
  WritePrefab("Loop", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})");
  Write("shop", R"({"objects": [
    {"prefab": "Item", "overrides": {"Gadget.count": "x", "Nope/Gadget.count": 1, "Gadget": 1}},
    {"prefab": "Missing"},
    {"prefab": "../scenes/shop"}]})");
  // Problems in the prefab's file carry that file's position and the chain of placements. Problems
  // in an override carry the scene's position, because that is where the value is written. The
  // prefab's contents are reported before the overrides laid over them.
  EXPECT_THAT(
      LoadErrors("shop"),
      ::testing::ElementsAre(
          "prefabs/Item.json:1:74: Item: Gadget.cuont: unknown field (prefab \"Item\" in "
          "scenes/shop.json)",
          "prefabs/Loop.json:1:42: Item/Inner: prefab: prefab \"Loop\" contains itself (prefab "
          "\"Loop\" in prefab \"Item\" in scenes/shop.json)",
          "scenes/shop.json:2:54: Item: Gadget.count: expected an integer, found a text (override "
          "on prefab \"Item\")",
          "scenes/shop.json:2:80: Item: overrides[\"Nope/Gadget.count\"]: prefab \"Item\" has no "
          "object \"Nope\"",
          "scenes/shop.json:2:93: Item: overrides[\"Gadget\"]: expected \"path/Component.field\", "
          "\"path/active\" or \"path/position\"",
          ::testing::StartsWith("scenes/shop.json:3:16: prefab: no prefab \"Missing\""),
          "scenes/shop.json:4:16: prefab: \"../scenes/shop\" is not the name of a prefab file",
          "Scene 'shop' couldn't be loaded: scenes/shop.json: 7 errors (listed above)"));
}

// References are resolved once every object exists, after the contexts they were read in are
// gone: their errors still name the prefab's file, the object, the field and the placement.
TEST_F(SceneFileTest, ReferencesFailingLaterStillNameTheirPlace) {
  WritePrefab("Item", R"({"name": "Item", "children": [{"name": "Price"}],
    "components": [{"type": "Gadget", "settings": {"target": "./Nowhere"}}]})");
  Write("shop", R"({"objects": [{"name": "Shelf", "children": [
    {"prefab": "Item", "name": "First", "overrides": {"Price/Gadget.other": "./Price"}},
    {"prefab": "Item", "name": "Second", "overrides": {"Gadget.other": "./Missing"}}]}]})");
  // The prefab's error appears once for each placement with the same file position; only the
  // object path, Shelf/First or Shelf/Second, tells them apart.
  EXPECT_THAT(
      LoadErrors("shop"),
      ::testing::ElementsAre(
          // Read at once: the override's target has no such component.
          "scenes/shop.json:2:77: Shelf/First: overrides[\"Price/Gadget.other\"]: \"Shelf/First/"
          "Price\" has no component Gadget",
          // Resolved after every object exists.
          "prefabs/Item.json:2:62: Shelf/First: Gadget.target: no object \"./Nowhere\" in the "
          "scene (prefab \"Item\" in scenes/shop.json)",
          "prefabs/Item.json:2:62: Shelf/Second: Gadget.target: no object \"./Nowhere\" in the "
          "scene (prefab \"Item\" in scenes/shop.json)",
          "scenes/shop.json:3:72: Shelf/Second: Gadget.other: no object \"./Missing\" in the "
          "scene (override on prefab \"Item\")",
          "Scene 'shop' couldn't be loaded: scenes/shop.json: 4 errors (listed above)"));
}

// References are resolved into the component's own list, after every object exists: a placement
// that overrides the list, or an element that fails after a good one, leaves no resolution
// writing into a list that is gone.
TEST_F(SceneFileTest, ReferenceListsResolveIntoTheFieldsOwnList) {
  // The list has one reference to a child and one to the placed root, so A has to end up with
  // A/Price and A, in that order.
  WritePrefab("Item", R"({"name": "Item", "children": [{"name": "Price"}],
    "components": [{"type": "Gadget", "settings": {"targets": ["./Price", "."]}}]})");
  Write("shop", R"({"objects": [{"name": "Shelf"},
    {"prefab": "Item", "name": "A"},
    {"prefab": "Item", "name": "B", "overrides": {"Gadget.targets": ["Shelf", "A", "./Price"]}}]})");
  engine().scenes().LoadScene("shop");
  ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
  // Follows each reference to its object, so that the lists can be compared by identity and order.
  auto targets = [&](const char* path) {
    std::vector<SceneObject*> found;
    for (const Ref<SceneObject>& target :
         engine().scenes().FindObject(path)->GetComponent<Gadget>()->targets)
      found.push_back(target.get());
    return found;
  };
  auto* scenes = &engine().scenes();
  EXPECT_THAT(targets("A"),
              ::testing::ElementsAre(scenes->FindObject("A/Price"), scenes->FindObject("A")));
  EXPECT_THAT(targets("B"),
              ::testing::ElementsAre(scenes->FindObject("Shelf"), scenes->FindObject("A"),
                                     scenes->FindObject("B/Price")));

  // A placement inside a prefab overrides the list, and the placement of that prefab overrides
  // it again, longer, after the inner one is done: the outer list wins, and the inner one
  // leaves nothing writing into the storage the longer list replaced.
  // Each of many placements side by side keeps its own.
  WritePrefab("Row", R"({"name": "Row", "children": [
    {"prefab": "Item", "name": "A", "overrides": {"Gadget.targets": ["./Price"]}},
    {"prefab": "Item", "name": "B", "overrides": {"Gadget.targets": ["./Price"]}}]})");
  // The inner override in Row gives A one element and the outer one gives three, so the list has
  // to grow after a resolution for the shorter one was already queued. Thirty rows repeat this
  // side by side.
  std::string rows;
  for (int i = 0; i < 30; i++)
    rows += std::string(i > 0 ? ", " : "") + R"({"prefab": "Row", "name": "R)" + std::to_string(i) +
            R"(", "overrides": {"A/Gadget.targets": ["./B", "./A", "./B/Price"]}})";
  Write("rows", R"({"objects": [)" + rows + "]}");
  engine().scenes().LoadScene("rows");
  ASSERT_TRUE(log.Texts(LogLevel::Error).empty()) << log.Texts(LogLevel::Error)[0];
  for (const char* row : {"R0", "R29"}) {
    const std::string at = row;
    // "./B" in an override on Row starts at the row, giving R0/B, whereas "./Price" in the inner
    // override on Item starts at the item, giving R0/B/Price.
    EXPECT_THAT(targets((at + "/A").c_str()),
                ::testing::ElementsAre(scenes->FindObject(at + "/B"), scenes->FindObject(at + "/A"),
                                       scenes->FindObject(at + "/B/Price")));
    EXPECT_THAT(targets((at + "/B").c_str()),
                ::testing::ElementsAre(scenes->FindObject(at + "/B/Price")));
  }

  // The first element is valid and already read when the second fails on being a number. The error
  // names the index, targets[1], and is the only one.
  Write("bad", R"({"objects": [{"name": "Shelf", "components": [
    {"type": "Gadget", "settings": {"targets": ["Shelf", 5, "Shelf"]}}]}]})");
  EXPECT_THAT(LoadErrors("bad"),
              ::testing::ElementsAre("Scene 'bad' couldn't be loaded: scenes/bad.json:2:58: Shelf: "
                                     "Gadget.targets[1]: expected the path of an object, found an "
                                     "integer"));
}

// Nested prefabs multiply: a file that expands too far fails at the limit, naming the chain.
TEST_F(SceneFileTest, ASceneThatExpandsTooFarFailsNamingThePrefabChain) {
  // Returns ten comma-separated entries named x0 to x9: placements of the given prefab, or plain
  // objects if the name is empty.
  auto tenOf = [](const std::string& prefab) {
    std::string children;
    for (int i = 0; i < 10; i++) {
      if (i > 0) children += ", ";
      children += prefab.empty() ? R"({"name": "x)" + std::to_string(i) + R"("})"
                                 : R"({"prefab": ")" + prefab + R"(", "name": "x)" +
                                       std::to_string(i) + R"("})";
    }
    return children;
  };
  const char* levels[] = {"A", "B", "C", "D"};
  // Each level places ten of the next, and D holds ten plain objects. One A thus expands to 1 + 10
  // + 100 + 1000 + 10000 = 11111 objects.
  for (int i = 0; i < 4; i++)
    WritePrefab(levels[i], std::string(R"({"name": ")") + levels[i] + R"(", "children": [)" +
                               tenOf(i < 3 ? levels[i + 1] : "") + "]}");
  Write("big", R"({"objects": [)" + tenOf("A") + "]}");  // 111110 objects
  // Puts a scene in place beforehand, to show that a failed load leaves the running one as it was.
  BuildScene([](Scene& scene) { scene.CreateObject("Old"); }, "old");
  // Nine copies of A fill 99999 objects, the tenth A one more: its first B is one too many.
  EXPECT_THAT(LoadErrors("big"),
              ::testing::ElementsAre("Scene 'big' couldn't be loaded: prefabs/B.json:1:1: x9/x0: "
                                     "the scene expands to more than 100000 objects (prefab "
                                     "\"B\" in prefab \"A\" in scenes/big.json)"));
  EXPECT_NE(engine().scenes().FindObject("Old"), nullptr);
}

// A scene file reached through a link that leads out of the content folder is refused, as
// sprites, sounds, pages, prefabs and data are; a link inside it is followed.
TEST_F(SceneFileTest, ASceneLinkedFromOutsideTheContentFolderIsRefused) {
  TempDir outside{"outside-scenes"};
  std::ofstream(outside.Path() / "secret.json") << R"({"objects": [{"name": "Secret"}]})";
  // The link itself has a proper name inside the scenes folder; only its target lies elsewhere. So
  // the check has to follow the link instead of judging the name.
  std::filesystem::create_symlink(outside.Path() / "secret.json", dir / "linked.json");
  Write("ok", R"({"objects": [{"name": "Ok"}]})");
  // The target is relative and so resolves within the scenes folder.
  std::filesystem::create_symlink("ok.json", dir / "alias.json");

  EXPECT_THAT(LoadErrors("linked"),
              ::testing::ElementsAre("Scene 'linked' couldn't be loaded: scenes/linked.json: leads "
                                     "out of the content folder"));
  // Background loading reads the file in a separate preparation step, so the refusal is checked
  // there too. Its error is delivered through the operation, and frames have to run before it is
  // done.
  auto op = engine().scenes().LoadSceneAsync("linked");
  Frames(2);
  ASSERT_TRUE(op->isDone());
  EXPECT_THAT(op->error(), ::testing::HasSubstr("leads out of the content folder"));
  EXPECT_EQ(engine().scenes().FindObject("Secret"), nullptr);

  EXPECT_THAT(LoadErrors("alias"), ::testing::IsEmpty());
  EXPECT_NE(engine().scenes().FindObject("Ok"), nullptr);
}

TEST_F(SceneFileTest, UnsafeSceneNamesAreNotFiles) {
  Write("ok", R"({"objects": []})");
  EXPECT_TRUE(engine().scenes().HasScene("ok"));
  EXPECT_FALSE(engine().scenes().HasScene("../ok"));
  EXPECT_FALSE(engine().scenes().HasScene("missing"));
  EXPECT_THAT(SceneFiles::List(dir), ::testing::ElementsAre("ok"));
}

// A context's field path is joined from its parents only when needed: copies (kept by deferred
// work after the parents are gone) and steps from a temporary must hold the whole path.
TEST(FieldContextTest, PathsSurviveTheirParents) {
  // Fail throws a ContentError, and its text is the only way the joined path is observed here. If
  // nothing is thrown, "no error" makes the comparison fail.
  auto message = [](const FieldContext& c) {
    try {
      c.Fail("bad");
    } catch (const ContentError& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Declared outside the block so that it outlives root, list and element. A copy that still
  // pointed at its parents for the earlier steps would read destroyed objects at the check after
  // the block.
  FieldContext kept;
  {
    FieldContext root;
    root.file = "f.json";
    root.field = "Gadget";
    FieldContext list = root.Member("entries");
    FieldContext element = list.Element(2);
    kept = element.Member("price");
    EXPECT_EQ(message(element.Member("title")), "f.json: Gadget.entries[2].title: bad");
  }
  EXPECT_EQ(message(kept), "f.json: Gadget.entries[2].price: bad");
  // Each intermediate context is a temporary that dies at the end of this statement, so the result
  // has to hold "a[0].b" itself. Without a file the message has no file prefix, and the first step
  // gets no leading dot.
  FieldContext chained = FieldContext{}.Member("a").Element(0).Member("b");
  EXPECT_EQ(message(chained), "a[0].b: bad");
  // Text appended directly to field has to land after the whole path, not replace the steps that
  // came from the parents.
  chained.field += " argument 1";
  EXPECT_EQ(message(chained), "a[0].b argument 1: bad");
  EXPECT_EQ(message(FieldContext{}.Element(1)), "[1]: bad");
}

}  // namespace
}  // namespace minihub
