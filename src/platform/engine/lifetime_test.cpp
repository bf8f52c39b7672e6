// One lifetime path: what a destruction stops, when memory goes, and what a dying object refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/ref.h"
#include "platform/engine/task.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Loader : public Component {
 public:
  static inline int released = 0;
  ~Loader() override { released++; }
  std::string marker = "kept";
  std::string seen;
  // Loads another scene between frames, then reads its own memory and its object's.
  void LoadAndLook() {
    engine().scenes().LoadScene("next");
    seen = marker + " " + object().name();
  }
  Task LoadInFirstStep() {
    LoadAndLook();
    co_await NextFrame{};
    seen = "resumed";  // never: its owner is gone
  }
};

class LifetimeTest : public EngineTest {
 protected:
  LifetimeTest() {
    Loader::released = 0;
    engine().scenes().Register("next", [](Scene& scene) { scene.CreateObject("Next"); });
  }
  Loader& BuildLoader() {
    BuildScene([](Scene& scene) { scene.CreateObject("Old").AddComponent<Loader>(); });
    return *engine().scenes().FindObject("Old")->GetComponent<Loader>();
  }
};

// A component that loads a scene between frames (as the console's call does) keeps its memory
// until the outermost command has returned; then the replaced scene is released.
TEST_F(LifetimeTest, ALoadBetweenFramesFreesItsCallerOnlyAfterTheOutermostCommand) {
  Loader& loader = BuildLoader();
  Ref<Loader> ref = loader;
  {
    Engine::CommandScope outer(engine());
    {
      Engine::CommandScope inner(engine());
      loader.LoadAndLook();
    }
    EXPECT_EQ(loader.seen, "kept Old");
    EXPECT_FALSE(ref);
    EXPECT_NE(engine().scenes().FindObject("Next"), nullptr);
    EXPECT_EQ(Loader::released, 0) << "released inside the outer command";
  }
  EXPECT_EQ(Loader::released, 1);
}

TEST_F(LifetimeTest, ATaskWhoseFirstStepLoadsASceneFinishesTheStepOnLiveMemory) {
  Loader& loader = BuildLoader();
  {
    Engine::CommandScope command(engine());
    loader.StartTask(loader.LoadInFirstStep());
    EXPECT_EQ(loader.seen, "kept Old");
  }
  EXPECT_EQ(Loader::released, 1);
  Frames(2);  // the stopped task never resumes
}

// Without a command around it (a test, a host callback), the next frame's release step frees it.
TEST_F(LifetimeTest, MemoryDestroyedBetweenFramesGoesAtTheNextReleaseStep) {
  Loader& loader = BuildLoader();
  loader.LoadAndLook();
  EXPECT_EQ(loader.seen, "kept Old");
  EXPECT_EQ(Loader::released, 0);
  Frames(1);
  EXPECT_EQ(Loader::released, 1);
}

class Ticker : public Component {
 public:
  static inline int ticks = 0;
  static Task Tick() {
    for (;;) {
      co_await NextFrame{};
      ticks++;
    }
  }
};

// A builder that throws after its components started tasks and invokes leaves none running.
TEST_F(LifetimeTest, AFailedBuildStopsTheTasksAndInvokesItStarted) {
  Ticker::ticks = 0;
  BuildScene([](Scene& scene) { scene.CreateObject("Old"); });
  engine().scenes().Register("broken", [](Scene& scene) {
    Ticker& ticker = scene.CreateObject("T").AddComponent<Ticker>();
    ticker.StartTask(Ticker::Tick());
    ticker.Invoke(
        "tick", [] { Ticker::ticks++; }, 0);
    ticker.InvokeRepeating(
        "ticks", [] { Ticker::ticks++; }, 0, 0.01f);
    throw std::runtime_error("bad field");
  });
  engine().scenes().LoadScene("broken");
  Frames(3);
  EXPECT_EQ(Ticker::ticks, 0);
  EXPECT_NE(engine().scenes().FindObject("Old"), nullptr);
}

class Clinger : public Component {
 public:
  static inline Ref<SceneObject> survivor;
  std::string what;
  static inline int destroyedHooks = 0;
  void OnDestroyed() override {
    destroyedHooks++;
    if (what == "component") object().AddComponent<Ticker>();
    if (what == "child") CreateObject("Poof", &object());
    if (what == "parent") survivor->SetParent(&object());
    if (what == "self") object().SetParent(survivor.get());
  }
  // Runs after the destruction stopped the component's tasks and invokes.
  void OnDisabled() override {
    if (what != "task") return;
    StartTask(Ticker::Tick());
    Invoke(
        "tick", [] { Ticker::ticks++; }, 0);
  }
};

// A dying object takes no new component, child or parent: the call is refused with an error
// that names the object, and nothing of it is half done.
TEST_F(LifetimeTest, ADyingObjectRefusesComponentsChildrenAndParents) {
  struct Case {
    const char* what;
    const char* error;
  };
  const Case cases[] = {
      {"component", "Clinger.OnDestroyed threw: AddComponent Ticker: \"Box/O\" is being destroyed"},
      {"child",
       "Clinger.OnDestroyed threw: CreateObject(\"Poof\"): its parent \"Box/O\" is being "
       "destroyed"},
      {"parent",
       "Clinger.OnDestroyed threw: SetParent: the new parent \"Box/O\" of \"Survivor\" is being "
       "destroyed"},
      {"self", "Clinger.OnDestroyed threw: SetParent: \"Box/O\" is being destroyed"},
  };
  for (const Case& c : cases) {
    Clinger::destroyedHooks = 0;
    BuildScene([&](Scene& scene) {
      Clinger::survivor = scene.CreateObject("Survivor");
      SceneObject& o = scene.CreateObject("O", &scene.CreateObject("Box"));
      o.AddComponent<Clinger>([&](Clinger& clinger) { clinger.what = c.what; });
    });
    log.Clear();
    Destroy(*engine().scenes().FindObject("Box"));
    Frames(2);
    EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre(c.error)) << c.what;
    EXPECT_EQ(Clinger::destroyedHooks, 1) << c.what;
    EXPECT_EQ(engine().scenes().FindObject("Box"), nullptr) << c.what;
    EXPECT_EQ(engine().scenes().FindObject("Poof"), nullptr) << c.what;
    ASSERT_NE(engine().scenes().FindObject("Survivor"), nullptr) << c.what;
    EXPECT_THAT(engine().scenes().FindObject("Survivor")->children(), IsEmpty()) << c.what;
  }
}

// The hooks of a dying component cannot schedule work that would outlive it.
TEST_F(LifetimeTest, ADyingComponentStartsNoTaskOrInvoke) {
  Ticker::ticks = 0;
  BuildScene([](Scene& scene) {
    scene.CreateObject("O").AddComponent<Clinger>([](Clinger& c) { c.what = "task"; });
  });
  Destroy(*engine().scenes().FindObject("O"));
  Frames(3);
  EXPECT_EQ(Ticker::ticks, 0);
  EXPECT_THAT(log.Texts(LogLevel::Error), IsEmpty());
}

}  // namespace
}  // namespace minihub
