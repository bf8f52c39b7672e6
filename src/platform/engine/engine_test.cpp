/*
 * Tests the engine's frame order, activation, destruction, scene loading, restart and error
 * handling through components that write their hooks as text into one shared list. A typical test
 * builds a scene, runs some frames and compares that list with the expected calls, clearing it in
 * between to look at one phase alone. Other tests check clock values, object references or the
 * captured log instead. The fixture empties the list before each test, because it is a global that
 * outlives them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/process_statics.h"
#include "platform/engine/ref.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

std::vector<std::string> calls;

// Records every hook as "name.Hook".
class Recorder : public Component {
 public:
  std::string tag;
  void OnCreated() override { calls.push_back(tag + ".OnCreated"); }
  void OnEnabled() override { calls.push_back(tag + ".OnEnabled"); }
  void OnDisabled() override { calls.push_back(tag + ".OnDisabled"); }
  void OnSceneStart() override { calls.push_back(tag + ".OnSceneStart"); }
  void OnFrame() override { calls.push_back(tag + ".OnFrame"); }
  void OnDestroyed() override { calls.push_back(tag + ".OnDestroyed"); }
  void OnAppPause(bool paused) override {
    calls.push_back(tag + (paused ? ".Paused" : ".Resumed"));
  }
};

// The tag is set in the set-up function, which runs before OnCreated; otherwise the first recorded
// call would have an empty name.
Recorder& AddRecorder(SceneObject& object, const std::string& tag) {
  return object.AddComponent<Recorder>([&](Recorder& r) { r.tag = tag; });
}

class EngineCoreTest : public EngineTest {
 protected:
  EngineCoreTest() { calls.clear(); }
};

// The recorders are added in the order a, hidden, b, and OnCreated follows that order even though
// B sits under A. The hidden one is created but gets no OnEnabled, start or frame. Starts wait for
// the first frame, and both come before any OnFrame.
TEST_F(EngineCoreTest, SceneRunsCreationsThenEnablesThenStartsThenFrames) {
  BuildScene([](Scene& scene) {
    SceneObject& a = scene.CreateObject("A");
    AddRecorder(a, "a");
    SceneObject& hidden = scene.CreateObject("Hidden");
    hidden.SetActive(false);
    AddRecorder(hidden, "hidden");
    AddRecorder(scene.CreateObject("B", &a), "b");
  });
  EXPECT_THAT(calls, ElementsAre("a.OnCreated", "hidden.OnCreated", "b.OnCreated", "a.OnEnabled",
                                 "b.OnEnabled"));
  calls.clear();
  Frames(2);
  EXPECT_THAT(calls, ElementsAre("a.OnSceneStart", "b.OnSceneStart", "a.OnFrame", "b.OnFrame",
                                 "a.OnFrame", "b.OnFrame"));
  EXPECT_EQ(engine().time().frameCount, 2);
}

TEST_F(EngineCoreTest, FirstFrameRunsAtItsOwnFrameTime) {
  // Negative means no frame has been seen yet, so only the first OnFrame writes its time here.
  float seen = -1;
  class TimeReader : public Component {
   public:
    float* seen;
    void OnFrame() override {
      if (*seen < 0) *seen = engine().time().time;
    }
  };
  BuildScene([&](Scene& scene) {
    scene.CreateObject("T").AddComponent<TimeReader>([&](TimeReader& t) { t.seen = &seen; });
  });
  EXPECT_EQ(engine().time().time, 0.0f);
  Frames(1, 0.25);
  // Step adds dt before it calls components, so the first frame sees 0.25 and not 0. The value is
  // exact in binary, which allows an exact comparison.
  EXPECT_EQ(seen, 0.25f);
}

TEST_F(EngineCoreTest, TheRealTimeLoopCapsALongFrameAndExplicitLengthsStayAsGiven) {
  BuildScene([](Scene&) {});
  EXPECT_EQ(engine().StepRealtime(500), 1.0 / 3);  // back from a long time in the background
  EXPECT_EQ(engine().time().unscaledDeltaTime, static_cast<float>(1.0 / 3));
  EXPECT_EQ(engine().StepRealtime(0.02), 0.02);
  engine().SetMaxFrameDelta(0.125);
  EXPECT_EQ(engine().StepRealtime(500), 0.125);
  // Goes around the cap: an explicit frame length is run as given, here 500 seconds.
  Frames(1, 500);
  EXPECT_EQ(engine().time().unscaledDeltaTime, 500.0f);
  // The terms are added in the same order as Step added them, so the doubles round alike and can
  // be compared exactly.
  EXPECT_EQ(engine().time().exactUnscaledTime, 1.0 / 3 + 0.02 + 0.125 + 500);
}

TEST_F(EngineCoreTest, DeactivatingAParentDisablesItsChildrenAtOnce) {
  SceneObject* parent = nullptr;
  SceneObject* child = nullptr;
  BuildScene([&](Scene& scene) {
    parent = &scene.CreateObject("P");
    child = &scene.CreateObject("C", parent);
    AddRecorder(*parent, "p");
    AddRecorder(*child, "c");
  });
  Frames(1);
  calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child keeps its own switch on; it is inactive only through its parent.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_THAT(calls, ElementsAre("p.OnDisabled", "c.OnDisabled"));
  calls.clear();
  child->SetActive(false);  // already inactive in the hierarchy: nothing changes
  parent->SetActive(true);
  // The child was switched off by itself in the meantime, so bringing the parent back doesn't
  // enable it.
  EXPECT_THAT(calls, ElementsAre("p.OnEnabled"));
  Frames(1);
  // The list wasn't cleared, so the earlier OnEnabled is still in it. There is no second
  // OnSceneStart: a component starts once, however often it is enabled again.
  EXPECT_THAT(calls, ElementsAre("p.OnEnabled", "p.OnFrame"));
}

TEST_F(EngineCoreTest, AnObjectCountsHowManyTimesItWasSwitchedOnAfterItsSceneWasBuilt) {
  SceneObject* panel = nullptr;
  SceneObject* child = nullptr;
  BuildScene([&](Scene& scene) {
    panel = &scene.CreateObject("Panel");
    child = &scene.CreateObject("Child", panel);
    panel->SetActive(false);
    panel->SetActive(true);  // the scene's own set-up
  });
  EXPECT_EQ(panel->activations(), 0u);
  panel->SetActive(true);  // already on
  panel->SetActive(false);
  panel->SetActive(true);
  panel->SetActive(false);
  panel->SetActive(true);
  // Only real changes from off to on count: the call on the already active panel adds nothing, and
  // the two off-on pairs after it give 2.
  EXPECT_EQ(panel->activations(), 2u);
  EXPECT_EQ(child->activations(), 0u);  // switched on with its parent, not by itself
}

TEST_F(EngineCoreTest, DisabledComponentGetsNoFramesAndNoDisable) {
  Recorder* r = nullptr;
  BuildScene([&](Scene& scene) {
    r = &AddRecorder(scene.CreateObject("A"), "a");
    // Disabled while the scene is still being built, so OnEnabled hasn't run and there is no
    // OnDisabled to match it.
    r->SetEnabled(false);
  });
  Frames(2);
  EXPECT_THAT(calls, ElementsAre("a.OnCreated"));
  calls.clear();
  r->SetEnabled(true);
  Frames(1);
  // The start was held back through the two disabled frames and comes in the first frame after
  // enabling.
  EXPECT_THAT(calls, ElementsAre("a.OnEnabled", "a.OnSceneStart", "a.OnFrame"));
}

// Destroys itself when it is enabled.
class DestroysItselfOnEnable : public Component {
 public:
  void OnEnabled() override {
    calls.push_back("destroyer.OnEnabled");
    Destroy(*this);
  }
};

TEST_F(EngineCoreTest, AComponentDestroyedDuringTheActivationWalkLeavesItsSiblingsTheirCalls) {
  SceneObject* object = nullptr;
  BuildScene([&](Scene& scene) {
    object = &scene.CreateObject("O");
    object->SetActive(false);
    AddRecorder(*object, "a");
    object->AddComponent<DestroysItselfOnEnable>();
    AddRecorder(*object, "c");
  });
  calls.clear();
  object->SetActive(true);
  // A walk by index over a list that shrank at once would miss c: with entry 1 removed, c moves
  // from 2 to 1 while the walk goes on to 2.
  EXPECT_THAT(calls, ElementsAre("a.OnEnabled", "destroyer.OnEnabled", "c.OnEnabled"));
}

// Destroys a target object from inside its own frame callback.
class SelfDestroyer : public Component {
 public:
  Ref<SceneObject> target;
  void OnFrame() override {
    calls.push_back("destroyer.OnFrame");
    SceneObject* object = target.get();
    // From the second frame on the target is gone and the reference yields null, so only the frame
    // itself is recorded.
    if (object == nullptr) return;
    Destroy(*object);
    // The object is no longer live, but its memory holds until the end of the frame.
    calls.push_back(object->name() + (object->IsLive() ? " live" : " gone"));
  }
};

TEST_F(EngineCoreTest, DestructionDuringACallbackIsSafeAndStopsCallbacks) {
  Ref<SceneObject> victim;
  BuildScene([&](Scene& scene) {
    SceneObject& v = scene.CreateObject("Victim");
    victim = v;
    // Added before the recorder v, so it comes first in creation order and destroys Victim before
    // v's turn in the same frame walk.
    scene.CreateObject("D").AddComponent<SelfDestroyer>([&](SelfDestroyer& d) { d.target = v; });
    AddRecorder(v, "v");
    AddRecorder(scene.CreateObject("Child", &v), "child");
  });
  Frames(1);
  EXPECT_THAT(calls, ::testing::IsSupersetOf({"v.OnDisabled", "child.OnDisabled", "v.OnDestroyed",
                                              "child.OnDestroyed", "Victim gone"}));
  EXPECT_FALSE(victim);
  // A reference to a destroyed object tests false but still remembers that it was set, which tells
  // it apart from one that was never assigned.
  EXPECT_TRUE(victim.WasSet());
  calls.clear();
  Frames(2);
  EXPECT_THAT(calls, ::testing::Each(::testing::Not(::testing::StartsWith("v."))));
  EXPECT_EQ(engine().scenes().FindObject("Victim"), nullptr);
}

TEST_F(EngineCoreTest, DelayedDestroyWaitsForScaledTime) {
  Ref<SceneObject> object;
  BuildScene([&](Scene& scene) { object = scene.CreateObject("O"); });
  Destroy(*object, 0.5f);
  engine().SetTimeScale(0);
  // A whole second passes in unscaled time while scaled time stands still, so the 0.5 second delay
  // hasn't begun to run down.
  Seconds(1);
  EXPECT_TRUE(object);
  engine().SetTimeScale(1);
  Seconds(0.4);
  EXPECT_TRUE(object);
  // Scaled time is now about 0.4 + 0.15 = 0.55, past the 0.5 at which the object is due.
  Seconds(0.15);
  EXPECT_FALSE(object);
}

// A singleton that survives scene loads; a later duplicate destroys its own object.
class Service : public Component {
 public:
  static inline Ref<Service> Instance;
  std::string tag;
  void OnCreated() override {
    calls.push_back(tag + ".OnCreated");
    // True only while the first service is live. The duplicate must return without taking
    // Instance, or the survivor would lose its place to an object being destroyed.
    if (Instance) {
      Destroy(object());
      return;
    }
    Instance = this;
    object().MarkSurviveSceneLoads();
  }
  void OnDestroyed() override { calls.push_back(tag + ".OnDestroyed"); }
};

// Run by the Engine constructor through ProcessStatics::ResetAll, so a reference left by an
// earlier Engine doesn't carry over into the next test.
MINIHUB_PROCESS_STATICS(EngineTestService) {
  Service::Instance = {};
}

TEST_F(EngineCoreTest, SurvivingObjectCrossesTwoLoadsAndItsDuplicateDestroysItself) {
  int built = 0;
  engine().scenes().Register("menu", [&](Scene& scene) {
    SceneObject& holder = scene.CreateObject("Services");
    // The build number goes into each tag: the first load makes service0, and the two later ones
    // make service1 and service2, which find service0 live.
    holder.AddComponent<Service>([&](Service& s) { s.tag = "service" + std::to_string(built); });
    AddRecorder(holder, "sibling" + std::to_string(built));
    AddRecorder(scene.CreateObject("Menu"), "menu" + std::to_string(built));
    built++;
  });
  engine().scenes().LoadScene("menu");
  Ref<Service> first = Service::Instance;
  ASSERT_TRUE(first);
  Frames(1);
  calls.clear();
  for (int load = 0; load < 2; load++) {
    engine().scenes().LoadScene("menu");
    Frames(1);
  }
  EXPECT_TRUE(Service::Instance == first);
  EXPECT_TRUE(first);
  // One root shows that the first holder crossed both loads and that no duplicate stayed beside
  // it.
  EXPECT_EQ(engine().scenes().persistent().roots().size(), 1u);
  // The duplicates' siblings get no callback at all; the old menus are torn down.
  EXPECT_THAT(calls, ::testing::Each(::testing::Not(::testing::StartsWith("sibling1"))));
  EXPECT_THAT(calls, ::testing::Contains("menu0.OnDestroyed"));
  EXPECT_THAT(calls, ::testing::Contains("service1.OnCreated"));
  EXPECT_THAT(calls, ::testing::Contains("service1.OnDestroyed"));
  EXPECT_THAT(calls, ::testing::Contains("menu2.OnFrame"));
}

TEST_F(EngineCoreTest, RestartResetsProcessStatics) {
  BuildScene([](Scene& scene) { scene.CreateObject("S").AddComponent<Service>(); });
  EXPECT_TRUE(Service::Instance.WasSet());
  Restart();
  // WasSet is checked because a reference to a destroyed service would also test false; only a
  // real reset makes it forget that it was set.
  EXPECT_FALSE(Service::Instance.WasSet());
}

class Thrower : public Component {
 public:
  void OnSceneStart() override { throw std::runtime_error("broken start"); }
  void OnFrame() override { throw std::runtime_error("broken frame"); }
};

TEST_F(EngineCoreTest, ExceptionsAreContainedPerHookAndLogged) {
  BuildScene([](Scene& scene) {
    scene.CreateObject("T").AddComponent<Thrower>();
    AddRecorder(scene.CreateObject("R"), "r");
  });
  Frames(1);
  EXPECT_THAT(calls, ::testing::Contains("r.OnFrame"));
  // One frame gives both errors: the component counts as started before its hook runs, so the
  // failed start doesn't keep OnFrame from being called. The recorder's frame above shows that the
  // walk goes on after a throw.
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("Thrower.OnSceneStart threw: broken start",
                                                      "Thrower.OnFrame threw: broken frame"));
}

TEST_F(EngineCoreTest, SceneBuilderThatThrowsLeavesTheCurrentScene) {
  BuildScene([](Scene& scene) { AddRecorder(scene.CreateObject("Old"), "old"); });
  calls.clear();
  engine().scenes().Register("broken", [](Scene& scene) {
    AddRecorder(scene.CreateObject("New"), "new");
    throw std::runtime_error("bad field");
  });
  engine().scenes().LoadScene("broken");
  // Neither scene gets a call: the new recorder is dropped before OnCreated, and the old scene
  // isn't torn down, since the builder failed first.
  EXPECT_TRUE(calls.empty());
  EXPECT_NE(engine().scenes().FindObject("Old"), nullptr);
  EXPECT_EQ(engine().scenes().FindObject("New"), nullptr);
  EXPECT_TRUE(log.Contains("Scene 'broken' couldn't be loaded: bad field"));
}

TEST_F(EngineCoreTest, ComponentAddedAtRunTimeIsCreatedAtOnceAndStartedBeforeItsFrame) {
  BuildScene([](Scene&) {});
  SceneObject& late = CreateObject("Late");
  AddRecorder(late, "late");
  // Both hooks have run before any frame; only the start waits for the next Step.
  EXPECT_THAT(calls, ElementsAre("late.OnCreated", "late.OnEnabled"));
  Frames(1);
  EXPECT_THAT(calls,
              ElementsAre("late.OnCreated", "late.OnEnabled", "late.OnSceneStart", "late.OnFrame"));
}

TEST_F(EngineCoreTest, AsyncLoadIsDoneOverLaterFrames) {
  BuildScene([](Scene& scene) { scene.CreateObject("Menu"); });
  engine().scenes().Register("game", [](Scene& scene) { scene.CreateObject("Game"); });
  auto op = engine().scenes().LoadSceneAsync("game");
  EXPECT_FALSE(op->isDone());
  Frames(1);
  // One frame is enough, because Step runs the pending load near its end.
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(engine().scenes().current().name(), "game");
  EXPECT_NE(engine().scenes().FindObject("Game"), nullptr);
}

TEST_F(EngineCoreTest, PauseReachesActiveComponentsAtTheNextFrame) {
  BuildScene([](Scene& scene) {
    AddRecorder(scene.CreateObject("A"), "a");
    SceneObject& off = scene.CreateObject("Off");
    off.SetActive(false);
    AddRecorder(off, "off");
  });
  Frames(1);
  calls.clear();
  engine().SetAppPaused(true);
  // SetAppPaused only posts the notification, so nothing is delivered until a frame runs.
  EXPECT_TRUE(calls.empty());
  Frames(1);
  // Posted work comes before the frame walk, hence this order. The pause doesn't stop OnFrame, and
  // the recorder on the inactive object hears nothing.
  EXPECT_THAT(calls, ElementsAre("a.Paused", "a.OnFrame"));
}

TEST_F(EngineCoreTest, FindAndComponentLookups) {
  BuildScene([](Scene& scene) {
    SceneObject& root = scene.CreateObject("cc_LockUI");
    SceneObject& box = scene.CreateObject("cc_CurrencyContainer", &root);
    SceneObject& icon = scene.CreateObject("cc_CurrencyIcon", &box);
    AddRecorder(icon, "icon");
    box.SetActive(false);
  });
  SceneObject* root = engine().scenes().FindObject("cc_LockUI");
  ASSERT_NE(root, nullptr);
  SceneObject* icon = root->Find("cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon");
  EXPECT_EQ(icon, nullptr);  // paths are below the object, not including it
  icon = root->Find("cc_CurrencyContainer/cc_CurrencyIcon");
  // The path lookup goes through the inactive container, unlike the component search below, which
  // skips inactive objects unless it is passed true.
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->Path(), "cc_LockUI/cc_CurrencyContainer/cc_CurrencyIcon");
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);  // under an inactive object
  EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
  EXPECT_EQ(root->Find("missing/cc_CurrencyIcon"), nullptr);
}

}  // namespace
}  // namespace minihub
