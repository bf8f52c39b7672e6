#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> calls;

// Records its hooks as "tag.Hook" and, when told to, loads another scene from one of them.
class Loader : public Component {
 public:
  std::string tag;
  std::string loadFrom;  // "OnCreated" or "OnEnabled"
  std::string next;
  void OnCreated() override { Hook("OnCreated"); }
  void OnEnabled() override { Hook("OnEnabled"); }
  void OnSceneStart() override { calls.push_back(tag + ".OnSceneStart"); }
  void OnDestroyed() override { calls.push_back(tag + ".OnDestroyed"); }

 private:
  void Hook(const std::string& hook) {
    calls.push_back(tag + "." + hook);
    if (hook == loadFrom) engine().scenes().LoadScene(next);
  }
};

class SceneManagerTest : public EngineTest {
 protected:
  SceneManagerTest() { calls.clear(); }

  // Registers a scene of one Loader object named after the scene, counting its builds.
  void AddScene(const std::string& name, const std::string& loadFrom = "",
                const std::string& next = "") {
    engine().scenes().Register(name, [=, this](Scene& scene) {
      builds[name]++;
      scene.CreateObject(name).AddComponent<Loader>([&](Loader& l) {
        l.tag = name;
        l.loadFrom = loadFrom;
        l.next = next;
      });
    });
  }
  std::string Current() { return engine().scenes().current().name(); }

  std::map<std::string, int> builds;
};

// A splash scene that goes on to the menu from its own creation or enabling, loaded between
// frames (the start scene, a restart, a test's build): the menu waits for the splash's
// replacement to finish and comes at the end of the first frame.
TEST_F(SceneManagerTest, ALoadFromTheHooksOfAFreshSceneWaitsForTheEndOfTheFrame) {
  for (const char* hook : {"OnCreated", "OnEnabled"}) {
    SCOPED_TRACE(hook);
    calls.clear();
    AddScene("splash", hook, "menu");
    AddScene("menu");
    engine().scenes().LoadScene("splash");
    EXPECT_EQ(Current(), "splash");
    EXPECT_THAT(calls, ElementsAre("splash.OnCreated", "splash.OnEnabled"));
    Frames(1);
    EXPECT_EQ(Current(), "menu");
    EXPECT_THAT(calls, ElementsAre("splash.OnCreated", "splash.OnEnabled", "splash.OnSceneStart",
                                   "splash.OnDestroyed", "menu.OnCreated", "menu.OnEnabled"));
    Restart();
  }
}

TEST_F(SceneManagerTest, TheLastLoadRequestOfAFrameWinsWithoutBuildingTheEarlierOnes) {
  AddScene("start");
  AddScene("a");
  AddScene("b");
  AddScene("c");
  engine().scenes().LoadScene("start");
  auto a = engine().scenes().LoadSceneAsync("a");
  auto b = engine().scenes().LoadSceneAsync("b");
  // The earlier request is answered at once: it will not load.
  EXPECT_TRUE(a->isDone());
  EXPECT_TRUE(a->failed());
  EXPECT_EQ(a->error(), "Scene 'a' was not loaded: a later load of 'b' replaced it");
  EXPECT_FALSE(b->isDone());
  Frames(1);
  EXPECT_TRUE(b->isDone());
  EXPECT_FALSE(b->failed());
  EXPECT_EQ(b->error(), "");
  EXPECT_EQ(Current(), "b");

  // A plain load after a background one wins too.
  auto c = engine().scenes().LoadSceneAsync("c");
  engine().scenes().LoadScene("a");  // between frames: at once
  EXPECT_TRUE(c->failed());
  EXPECT_EQ(Current(), "a");
  Frames(2);
  EXPECT_EQ(Current(), "a");
  EXPECT_EQ(builds, (std::map<std::string, int>{{"start", 1}, {"a", 1}, {"b", 1}}));
}

TEST_F(SceneManagerTest, ABackgroundLoadOfAMissingOrBrokenSceneFailsVisiblyAndKeepsTheScene) {
  AddScene("start");
  engine().scenes().Register("broken", [](Scene&) { throw std::runtime_error("bad field"); });
  engine().scenes().LoadScene("start");
  auto missing = engine().scenes().LoadSceneAsync("missing");
  Frames(1);
  EXPECT_TRUE(missing->isDone());
  EXPECT_TRUE(missing->failed());
  EXPECT_EQ(missing->error(), "Scene 'missing' couldn't be loaded: there is no such scene");
  auto broken = engine().scenes().LoadSceneAsync("broken");
  Frames(2);
  EXPECT_TRUE(broken->failed());
  EXPECT_EQ(broken->error(), "Scene 'broken' couldn't be loaded: bad field");
  EXPECT_EQ(Current(), "start");
  EXPECT_NE(engine().scenes().FindObject("start"), nullptr);
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(missing->error(), broken->error()));
}

TEST_F(SceneManagerTest, ABackgroundLoadPreparesOnAWorkerAndBuildsOnTheFrameThread) {
  AddScene("start");
  engine().scenes().LoadScene("start");
  const std::thread::id frameThread = std::this_thread::get_id();
  std::atomic<bool> preparedOnWorker{false};
  std::thread::id builtOn;
  engine().scenes().SetScenePreparer(
      [&](const std::string& name) -> std::optional<ScenePreparation> {
        if (name == "broken")
          return ScenePreparation([]() -> SceneBuilder { throw std::runtime_error("bad JSON"); });
        if (name != "prepared") return std::nullopt;
        return ScenePreparation([&]() -> SceneBuilder {
          preparedOnWorker = std::this_thread::get_id() != frameThread;
          return [&](Scene& scene) {
            builtOn = std::this_thread::get_id();
            scene.CreateObject("Prepared");
          };
        });
      });
  auto prepared = engine().scenes().LoadSceneAsync("prepared");
  Frames(1);
  ASSERT_TRUE(prepared->isDone());
  EXPECT_FALSE(prepared->failed()) << prepared->error();
  EXPECT_TRUE(preparedOnWorker);
  EXPECT_EQ(builtOn, frameThread);
  EXPECT_EQ(Current(), "prepared");

  auto broken = engine().scenes().LoadSceneAsync("broken");
  Frames(1);
  EXPECT_TRUE(broken->failed());
  EXPECT_EQ(broken->error(), "Scene 'broken' couldn't be loaded: bad JSON");
  EXPECT_EQ(Current(), "prepared");
  // A registered scene is built as a plain load builds it, whatever the preparer says.
  auto start = engine().scenes().LoadSceneAsync("start");
  Frames(1);
  EXPECT_FALSE(start->failed());
  EXPECT_EQ(Current(), "start");
}

TEST_F(SceneManagerTest, AChildUnparentedFromASurvivorStaysWithTheSurvivors) {
  SceneObject* child = nullptr;
  BuildScene([&](Scene& scene) {
    SceneObject& keeper = scene.CreateObject("Keeper");
    child = &scene.CreateObject("Child", &keeper);
  });
  engine().scenes().FindObject("Keeper")->MarkSurviveSceneLoads();
  child->SetParent(nullptr);
  Ref<SceneObject> kept = *child;
  AddScene("next");
  engine().scenes().LoadScene("next");
  Frames(1);
  EXPECT_TRUE(kept);
  EXPECT_EQ(engine().scenes().FindObject("Child"), child);
  EXPECT_EQ(child->scene(), &engine().scenes().persistent());
}

// An object created without a parent while a scene is built belongs to that scene: it gets its
// callbacks with the scene's other objects and is not torn down with the scene it replaces.
TEST_F(SceneManagerTest, AnObjectCreatedFreelyDuringABuildJoinsTheSceneBeingBuilt) {
  AddScene("old");
  engine().scenes().LoadScene("old");
  calls.clear();
  engine().scenes().Register("new", [](Scene& scene) {
    scene.CreateObject("Built");
    CreateObject("Free").AddComponent<Loader>([](Loader& l) { l.tag = "free"; });
  });
  engine().scenes().LoadScene("new");
  EXPECT_THAT(calls, ElementsAre("old.OnDestroyed", "free.OnCreated", "free.OnEnabled"));
  SceneObject* free = engine().scenes().FindObject("Free");
  ASSERT_NE(free, nullptr);
  EXPECT_EQ(free->scene(), &engine().scenes().current());
}

}  // namespace
}  // namespace minihub
