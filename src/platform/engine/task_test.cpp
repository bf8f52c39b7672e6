/*
 * Pins down how the engine schedules coroutine tasks and named invokes on a component: the frame
 * on which a wait resumes, the clock it follows and what ends it. The Runner component supplies
 * task bodies that append texts to a list, many with the current frame number in them; the tests
 * start them with StartTask, advance the engine with Frames and compare the list. Frame numbers
 * count up through a whole test, so a Frames call added in the middle shifts the numbers expected
 * after it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

class Runner : public Component {
 public:
  std::vector<std::string> steps;

  Task Waits(float seconds) {
    // Recorded before any wait, so its presence right after StartTask shows that the body runs up
    // to its first suspension inside that call.
    steps.push_back("begin");
    co_await WaitSeconds{seconds};
    steps.push_back("after " + std::to_string(engine().time().frameCount));
  }
  Task RealWaits(float seconds) {
    co_await WaitRealSeconds{seconds};
    steps.push_back("real " + std::to_string(engine().time().frameCount));
  }
  Task Frames() {
    co_await NextFrame{};
    steps.push_back("next " + std::to_string(engine().time().frameCount));
    co_await EndOfFrame{};
    steps.push_back("end " + std::to_string(engine().time().frameCount));
    co_await EndOfFrame{};
    steps.push_back("end " + std::to_string(engine().time().frameCount));
  }
  Task Until(const bool* flag) {
    co_await WaitUntil{[flag] { return *flag; }};
    steps.push_back("until " + std::to_string(engine().time().frameCount));
  }
  // Waits before it records, so starting it adds no tick and each later frame adds one until
  // something ends the task.
  Task Forever() {
    for (;;) {
      co_await NextFrame{};
      steps.push_back("tick");
    }
  }
  Task Inner() {
    co_await NextFrame{};
    steps.push_back("inner");
    throw std::runtime_error("inner failed");
  }
  Task Outer() {
    try {
      co_await Inner();
    } catch (const std::exception& e) {
      steps.push_back(std::string("caught ") + e.what());
    }
  }
  // Ends itself before its first wait, in one of four ways; what ran after that is in steps.
  enum class Ending { Destroy, Deactivate, Stop, Return };
  Task EndsItself(Ending ending) {
    steps.push_back("first step");
    switch (ending) {
      case Ending::Destroy:
        Destroy(object());
        break;
      case Ending::Deactivate:
        object().SetActive(false);
        break;
      case Ending::Stop:
        StopTask("self");  // takes effect when the task next suspends
        break;
      case Ending::Return:
        co_return;
    }
    steps.push_back("rest of the step");
    co_await NextFrame{};
    steps.push_back("resumed");
  }
  Task Fails() {
    co_await NextFrame{};
    throw std::runtime_error("task failed");
  }
};

class TaskTest : public EngineTest {
 protected:
  // The callback stores raw pointers, which are valid only while the object lives; a test that
  // loads another scene marks the object as surviving first.
  TaskTest() {
    BuildScene([this](Scene& scene) {
      object = &scene.CreateObject("R");
      runner = &object->AddComponent<Runner>();
    });
  }
  SceneObject* object = nullptr;
  Runner* runner = nullptr;
};

TEST_F(TaskTest, WaitSecondsUsesScaledTimeAndNeverResumesInsideTheCall) {
  runner->StartTask(runner->Waits(0.25f));
  EXPECT_THAT(runner->steps, ElementsAre("begin"));
  // 0.0625 is a power of two and adds up without rounding: after four frames the scaled time is
  // exactly 0.25, so the wait ends on frame 4.
  Frames(6, 0.0625);
  EXPECT_THAT(runner->steps, ElementsAre("begin", "after 4"));

  runner->steps.clear();
  engine().SetTimeScale(0);
  runner->StartTask(runner->Waits(0));
  Frames(3, 0.0625);
  EXPECT_THAT(runner->steps, ElementsAre("begin", "after 7"));  // zero waits for the next frame
  runner->steps.clear();
  runner->StartTask(runner->Waits(0.125f));  // stands still at time scale 0
  runner->StartTask(runner->RealWaits(0.125f));
  // The count stands at frame 9 here. Two real frames of 0.0625 make 0.125, so the real wait ends
  // on frame 11, while the scaled one adds only its "begin".
  Frames(4, 0.0625);
  EXPECT_THAT(runner->steps, ElementsAre("begin", "real 11"));
}

TEST_F(TaskTest, NextFrameAndEndOfFrame) {
  runner->StartTask(runner->Frames());
  Frames(3);
  // The second EndOfFrame is awaited at the end of frame 1 and so resumes at the end of frame 2,
  // not again in the same one.
  EXPECT_THAT(runner->steps, ElementsAre("next 1", "end 1", "end 2"));
}

TEST_F(TaskTest, WaitUntilAndOperations) {
  bool flag = false;
  runner->StartTask(runner->Until(&flag));
  Frames(2);
  flag = true;
  Frames(1);
  EXPECT_THAT(runner->steps, ElementsAre("until 3"));

  engine().scenes().Register("next", [](Scene&) {});
  // A surviving object awaits a background load and sees it done after the replacement.
  object->MarkSurviveSceneLoads();
  auto op = engine().scenes().LoadSceneAsync("next");
  // A lambda coroutine leaves its captures in the lambda object but copies its parameters into the
  // coroutine frame, so what the task needs is passed in.
  auto awaitLoad = [](Runner* r, std::shared_ptr<SceneLoadOperation> load) -> Task {
    co_await load;
    r->steps.push_back("loaded " + r->engine().scenes().current().name());
  };
  runner->StartTask(awaitLoad(runner, op));
  Frames(3);
  EXPECT_THAT(runner->steps, ElementsAre("until 3", "loaded next"));
}

// The forms that hold up under GCC 12: a predicate that captures the task's locals by reference,
// and an operation awaited straight from the call that makes it.
TEST_F(TaskTest, WaitsOnStateWithADestructorAndOnATemporaryOperation) {
  engine().scenes().Register("next", [](Scene&) {});
  object->MarkSurviveSceneLoads();
  Ref<SceneObject> target = CreateObject(std::string(40, 't'));
  auto waits = [](Runner* r, Ref<SceneObject> gone, std::string name) -> Task {
    // Both references point into the coroutine frame, which stays in place during the suspension.
    // The Ref tests false once the target is destroyed, and that ends the wait.
    co_await WaitUntil{[&gone, &name] { return !gone && !name.empty(); }};
    r->steps.push_back("gone");
    co_await r->engine().scenes().LoadSceneAsync(name);
    r->steps.push_back("in " + r->engine().scenes().current().name());
  };
  runner->StartTask(waits(runner, target, "next"));
  Frames(1);
  Destroy(*target);
  Frames(3);
  EXPECT_THAT(runner->steps, ElementsAre("gone", "in next"));
}

TEST_F(TaskTest, StopTaskByNameAndAllTasks) {
  runner->StartTask(runner->Forever(), "a");
  runner->StartTask(runner->Forever(), "a");
  runner->StartTask(runner->Forever(), "b");
  Frames(1);
  EXPECT_EQ(runner->steps.size(), 3u);
  // One name can cover several tasks, and this ends both. Frame 1 gave three ticks; frame 2 adds
  // one from "b", making four.
  runner->StopTask("a");
  EXPECT_FALSE(runner->IsTaskRunning("a"));
  EXPECT_TRUE(runner->IsTaskRunning("b"));
  Frames(1);
  EXPECT_EQ(runner->steps.size(), 4u);
  runner->StopAllTasks();
  Frames(1);
  EXPECT_EQ(runner->steps.size(), 4u);
}

TEST_F(TaskTest, TasksDieWithTheirOwnersDeactivationButNotWithDisabling) {
  runner->StartTask(runner->Forever(), "tick");
  runner->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(runner->steps.size(), 1u);
  runner->SetEnabled(true);
  object->SetActive(false);
  Frames(2);
  EXPECT_EQ(runner->steps.size(), 1u);
  EXPECT_FALSE(runner->IsTaskRunning("tick"));
}

TEST_F(TaskTest, ADisabledComponentsTasksEndWhenItsObjectIsDeactivated) {
  SceneObject& child = CreateObject("Child", object);
  auto& inner = child.AddComponent<Runner>();
  runner->StartTask(runner->Forever(), "own");
  inner.StartTask(inner.Forever(), "inner");
  // Disabling comes first, so the test covers components that are already disabled when the
  // deactivation reaches them.
  runner->SetEnabled(false);
  inner.SetEnabled(false);
  object->SetActive(false);  // the child goes inactive in the hierarchy with it
  EXPECT_FALSE(runner->IsTaskRunning("own"));
  EXPECT_FALSE(inner.IsTaskRunning("inner"));
  Frames(2);
  EXPECT_TRUE(runner->steps.empty());
  EXPECT_TRUE(inner.steps.empty());
}

TEST_F(TaskTest, ATaskThatEndsItselfInItsFirstStepStopsAtItsNextSuspension) {
  using Ending = Runner::Ending;
  const struct {
    Ending ending;
    const char* name;
  } cases[] = {{Ending::Destroy, "destroy"},
               {Ending::Deactivate, "deactivate"},
               {Ending::Stop, "stop"},
               {Ending::Return, "return"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = CreateObject(c.name);
    auto& r = o.AddComponent<Runner>();
    // Becomes null once the component is destroyed, which tells below whether r may still be read.
    Ref<Runner> live = r;
    r.StartTask(r.EndsItself(c.ending), "self");
    // A copy, because in the destroy case the component and its list are freed during the frames
    // that follow.
    const std::vector<std::string> afterStart = r.steps;
    EXPECT_FALSE(r.IsTaskRunning("self"));
    Frames(2);
    if (live) {
      EXPECT_EQ(r.steps, afterStart);  // never resumed (a destroyed one is freed by now)
    }
    std::vector<std::string> expected{"first step"};
    if (c.ending != Ending::Return) expected.push_back("rest of the step");
    EXPECT_EQ(afterStart, expected);
  }
}

TEST_F(TaskTest, TaskDestroyingItsOwnerFinishesItsStep) {
  std::vector<std::string> steps;
  auto selfDestroy = [](Runner* r, std::vector<std::string>* out) -> Task {
    co_await NextFrame{};
    Destroy(r->object());
    out->push_back(r->object().name());  // memory holds until the end of the frame
    co_await NextFrame{};
    out->push_back("never");
  };
  runner->StartTask(selfDestroy(runner, &steps));
  Frames(3);
  EXPECT_THAT(steps, ElementsAre("R"));
}

TEST_F(TaskTest, NestedTaskExceptionsReachTheAwaiterAndRootExceptionsAreLogged) {
  runner->StartTask(runner->Outer());
  runner->StartTask(runner->Fails());
  // On frame 1 both tasks throw: Inner's exception has an awaiter to catch it, while Fails is
  // itself the root task, so its exception becomes a log line.
  Frames(2);
  EXPECT_THAT(runner->steps, ElementsAre("inner", "caught inner failed"));
  EXPECT_THAT(log.Texts(LogLevel::Error), ElementsAre("Runner task threw: task failed"));
}

TEST_F(TaskTest, InvokeRunsByNameOnScaledTime) {
  std::vector<int> at;
  runner->Invoke(
      "once", [&] { at.push_back(engine().time().frameCount); }, 0);
  EXPECT_TRUE(at.empty());  // never inside the call
  EXPECT_TRUE(runner->IsInvoking("once"));
  Frames(2);
  EXPECT_THAT(at, ElementsAre(1));
  EXPECT_FALSE(runner->IsInvoking("once"));
}

TEST_F(TaskTest, InvokeRepeatingAtDelayZeroAndAPeriod) {
  std::vector<int> at;
  runner->InvokeRepeating(
      "tick", [&] { at.push_back(engine().time().frameCount); }, 0, 0.5f);
  Frames(10, 0.125);  // 1.25 s
  // Due times count from the schedule, not from the last run: 0, 0.5 and 1.0 s fall on frames 1, 4
  // and 8. Counting from the first run, at 0.125 s, would give frame 5 instead of 4.
  EXPECT_THAT(at, ElementsAre(1, 4, 8));
  object->SetActive(false);  // deactivation does not stop invokes
  Frames(4, 0.125);
  EXPECT_THAT(at, ElementsAre(1, 4, 8, 12));
  runner->CancelInvoke("tick");
  Frames(8, 0.125);
  EXPECT_EQ(at.size(), 4u);
}

TEST_F(TaskTest, ALongFrameRunsARepeatingInvokeOnceAndCountsItsNextTimeFromThen) {
  std::vector<int> at;
  runner->InvokeRepeating(
      "tick", [&] { at.push_back(engine().time().frameCount); }, 0.125f, 0.125f);
  Frames(1, 0.0625);
  Frames(1, 500);  // an explicit frame length stays as given, however long
  EXPECT_THAT(at, ElementsAre(2));
  // Time stands at 500.0625 s after the long frame, so the next run is due at 500.1875, on frame
  // 4, and the one after at 500.3125, on frame 6. The missed periods are dropped.
  Frames(4, 0.0625);  // due one period after the long frame, not at once
  EXPECT_THAT(at, ElementsAre(2, 4, 6));
}

TEST_F(TaskTest, InvokesEndWithTheirOwnersDestruction) {
  int runs = 0;
  runner->Invoke(
      "a", [&] { runs++; }, 0.1f);
  // Using the same name again does not replace the first call. The frame ends at 0.15 s, between
  // the two due times, so this call is not yet due when the object is destroyed.
  runner->Invoke(
      "a", [&] { runs++; }, 0.2f);
  Frames(1, 0.15);
  EXPECT_EQ(runs, 1);
  Destroy(*object);
  Frames(2, 0.15);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace minihub
