/*
 * Checks conversions between text and numbers, time zones with ISO 8601 text and a manual clock,
 * the worker pool, and how a Ref behaves once its target is destroyed. The text, clock and pool
 * tests build what they need locally and run without an engine. The last test uses the engine
 * fixture, because it needs real objects, a destruction and a frame passing in between.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>

#include "platform/engine/clock.h"
#include "platform/engine/text.h"
#include "platform/engine/worker_pool.h"
#include "platform/portable/threads.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

TEST(TextTest, NumberForms) {
  struct Case {
    float value;
    const char* text;
  };
  // At most seven significant digits survive, so 12345678 rounds to 1.234568E+07. The switch to an
  // exponent lies between 9999999, still plain, and 1e7.
  for (const Case& c :
       {Case{1.25f, "1.25"}, Case{2.0f, "2"}, Case{1e7f, "1E+07"}, Case{9999999.0f, "9999999"},
        Case{12345678.0f, "1.234568E+07"}, Case{0.1f, "0.1"}, Case{-0.5f, "-0.5"},
        Case{0.00001f, "1E-05"}, Case{100000.0f, "100000"}})
    EXPECT_EQ(FloatText(c.value), c.text) << c.value;
  // Written as a subtraction because the literal 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(IntText(-2147483647 - 1), "-2147483648");
  EXPECT_EQ(BoolText(true), "True");
  EXPECT_EQ(BoolText(false), "False");
  EXPECT_EQ(PadInt(5, 2), "05");
  EXPECT_EQ(PadInt(123, 2), "123");
  // The width counts digits only; the sign comes on top, giving three characters here.
  EXPECT_EQ(PadInt(-5, 2), "-05");
  // -999 checks that the sign is not counted as a digit, which would give "-,999".
  const std::pair<int64_t, const char*> grouped[] = {{0, "0"},
                                                     {999, "999"},
                                                     {1000, "1,000"},
                                                     {-1234, "-1,234"},
                                                     {-999, "-999"},
                                                     {50000, "50,000"},
                                                     {123456, "123,456"},
                                                     {1000000, "1,000,000"},
                                                     {-2147483648LL, "-2,147,483,648"}};
  for (const auto& [value, text] : grouped) EXPECT_EQ(GroupedIntText(value), text) << value;
}

TEST(TextTest, ParsingAcceptsWholeNumbersOnly) {
  EXPECT_EQ(ParseInt("42"), 42);
  EXPECT_EQ(ParseInt(" -7 "), -7);
  EXPECT_EQ(ParseInt("+3"), 3);
  // 2147483648 is one past the largest 32-bit int, so it must be refused, not wrapped.
  for (const char* bad : {"", "abc", "12abc", "1.5", "2147483648", "--1"})
    EXPECT_FALSE(ParseInt(bad).has_value()) << bad;
  EXPECT_EQ(ParseInt64("-8584975396854775808"), INT64_C(-8584975396854775808));
  EXPECT_EQ(ParseDouble("2.5e3"), 2500.0);
  EXPECT_FALSE(ParseDouble("1e999").has_value());
  EXPECT_FALSE(ParseDouble("nan").has_value());
  EXPECT_EQ(ParseFloat("1.25"), 1.25f);
}

TEST(ClockTest, ZonesConvertBetweenUtcAndLocal) {
  WallTime noon;
  ASSERT_TRUE(ParseIso8601("2024-01-31T12:00:00Z", noon));
  FixedOffsetZone plusTwo(std::chrono::minutes(120));
  EXPECT_EQ(plusTwo.ToLocal(noon), (DateTime{2024, 1, 31, 14, 0, 0, 0}));
  EXPECT_EQ(plusTwo.FromLocal({2024, 1, 31, 14, 0, 0, 0}), noon);
  EXPECT_EQ(plusTwo.Name(), "UTC+02:00");
  WallTime shifted;
  // 14:00 at two hours ahead of UTC is 12:00 UTC, the same instant as noon.
  ASSERT_TRUE(ParseIso8601("2024-01-31T14:00:00+02:00", shifted));
  EXPECT_EQ(shifted, noon);
  EXPECT_EQ(FormatIso8601(noon), "2024-01-31T12:00:00Z");
  for (const char* bad :
       {"", "2024-13-01T00:00:00Z", "2024-02-30T00:00:00Z", "noon", "2024-01-01T00:00:00 junk"})
    EXPECT_FALSE(ParseIso8601(bad, shifted)) << bad;

  // 12:00 UTC plus one hour is 13:00 UTC; 300 minutes behind that is 08:00 local.
  ManualClock clock(noon, std::make_shared<FixedOffsetZone>(std::chrono::minutes(-300)));
  clock.Advance(std::chrono::hours(1));
  EXPECT_EQ(clock.NowLocal(), (DateTime{2024, 1, 31, 8, 0, 0, 0}));
}

TEST(WorkerPoolTest, ExceptionsStayInTheResultAndContinuationsRunAfter) {
  WorkerPool pool(2);
  auto failing = pool.Run([] { throw std::runtime_error("worker failed"); });
  std::atomic<bool> sawFault = false;
  auto next = failing->ContinueWith([&](WorkTask& done) { sawFault = done.IsFaulted(); });
  // Waiting on the continuation covers the first task too, and must come before sawFault is read.
  next->Wait();
  EXPECT_TRUE(sawFault);
  EXPECT_TRUE(failing->IsFaulted());
  // Seeing a faulted predecessor does not fault the continuation itself.
  EXPECT_FALSE(next->IsFaulted());
  // Throws an int, so catching only std::exception would not be enough.
  auto throwingContinuation = next->ContinueWith([](WorkTask&) { throw 1; });
  throwingContinuation->Wait();
  EXPECT_TRUE(throwingContinuation->IsFaulted());
}

// A step that waits on the caller (a simulated SDK on hold) must neither block the caller nor
// finish early, in a build with threads or without; its work runs off the caller's thread.
TEST(WorkerPoolTest, AWaitingStepFinishesOnceItsConditionHoldsOffTheCallersThread) {
  WorkerPool pool(2);
  const ThreadKey caller = ThreadKey::Current();
  // Both flags are atomic because the step may run on a worker while this thread reads or writes
  // them.
  std::atomic<bool> go = false;
  std::atomic<bool> offCaller = false;
  auto task = pool.RunUntil([&] {
    offCaller = ThreadKey::Current() != caller;
    return go.load();
  });
  pool.RunQueued();  // without threads one attempt, which is not done
  EXPECT_FALSE(task->isDone());
  // Must precede WaitIdle: the step keeps returning false until this is set, so the task could not
  // finish.
  go = true;
  pool.WaitIdle();
  EXPECT_TRUE(task->isDone());
  EXPECT_FALSE(task->IsFaulted());
  EXPECT_TRUE(offCaller);

  // A throw ends the task as faulted instead of counting as "not yet"; otherwise Wait would not
  // return.
  auto failing = pool.RunUntil([]() -> bool { throw std::runtime_error("step failed"); });
  failing->Wait();
  EXPECT_TRUE(failing->IsFaulted());
}

class Plain : public Component {};

TEST_F(EngineTest, RefsKnowDestroyedFromNeverSetAndNeverTakeOverANewObject) {
  Ref<Plain> never;
  EXPECT_FALSE(never);
  EXPECT_FALSE(never.WasSet());
  SceneObject& a = CreateObject("A");
  Ref<Plain> ref = a.AddComponent<Plain>();
  Ref<SceneObject> objectRef = a;
  EXPECT_TRUE(ref);
  // The refs turn false at once, before any frame runs, while WasSet still tells this from a ref
  // never assigned.
  Destroy(a);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objectRef);
  EXPECT_TRUE(ref.WasSet());
  // Lets a frame's release step pass first, so the new object, with the same name and possibly the
  // same memory, cannot be mistaken for the old one.
  Frames(1);
  Ref<Plain> fresh = CreateObject("A").AddComponent<Plain>();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(ref == fresh);
  EXPECT_EQ(ref.Lock(), nullptr);
}

}  // namespace
}  // namespace minihub
