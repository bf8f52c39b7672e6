#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/engine/event.h"
#include "platform/testing/engine_fixture.h"

namespace minihub {
namespace {

using ::testing::ElementsAre;

class Listener : public Component {
 public:
  std::vector<int>* seen = nullptr;
  int id = 0;
  // Listener 2 raised with 5 records 2005; values below 1000 keep the id readable.
  virtual void Handle(int value) { seen->push_back(id * 1000 + value); }
};

class LoudListener : public Listener {
 public:
  // The minus sign shows which override ran: id 2 with value 3 gives -2003.
  void Handle(int value) override { seen->push_back(-(id * 1000 + value)); }
};

void Free(int) {}

class EventTest : public EngineTest {
 protected:
  template <class T = Listener>
  T& MakeListener(int id) {
    // Handle writes through seen without a null check, so it is set here, before the listener can
    // be subscribed.
    return CreateObject("L" + std::to_string(id)).AddComponent<T>([&](T& l) {
      l.seen = &seen;
      l.id = id;
    });
  }
  static Delegate<void(int)> HandlerOf(Listener& l) {
    // Names the base method even for a LoudListener, so reaching the override depends on virtual
    // dispatch.
    return Delegate<void(int)>::Of<&Listener::Handle>(l);
  }
  std::vector<int> seen;
  Event<int> event;
};

TEST_F(EventTest, RaisesInOrderAndUnsubscribeRemovesTheLastOccurrence) {
  Listener& a = MakeListener(1);
  Listener& b = MakeListener(2);
  event.Subscribe(HandlerOf(a));
  event.Subscribe(HandlerOf(b));
  event.Subscribe(HandlerOf(a));
  event.Raise(5);
  EXPECT_THAT(seen, ElementsAre(1005, 2005, 1005));

  // From a, b, a the last a goes, leaving a, b; removing the first would leave b, a.
  event.Unsubscribe(HandlerOf(a));
  auto list = event.Snapshot();
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0], HandlerOf(a));
  EXPECT_EQ((*list)[1], HandlerOf(b));
  event.Unsubscribe(Delegate<void(int)>::Of<&Free>());  // absent: no change
  EXPECT_EQ(event.Snapshot()->size(), 2u);
  event.Clear();
  EXPECT_FALSE(event.HasSubscribers());
}

TEST_F(EventTest, DelegatesCompareByTargetAndMemberAndCallTheMostDerivedVersion) {
  Listener& a = MakeListener(1);
  LoudListener& loud = MakeListener<LoudListener>(2);
  EXPECT_EQ(HandlerOf(a), HandlerOf(a));
  EXPECT_NE(HandlerOf(a), HandlerOf(loud));
  EXPECT_NE(HandlerOf(a), Delegate<void(int)>::Of<&Free>());
  static const char key = 0;
  // The two lambdas have different types, so equality here has to come from the shared key
  // address.
  EXPECT_EQ(Delegate<void(int)>::Bind(&key, [](int) {}),
            Delegate<void(int)>::Bind(&key, [](int) {}));
  event.Subscribe(HandlerOf(loud));
  event.Raise(3);
  EXPECT_THAT(seen, ElementsAre(-2003));
}

TEST_F(EventTest, SnapshotIsNotChangedByLaterSubscriptions) {
  Listener& a = MakeListener(1);
  event.Subscribe(HandlerOf(a));
  auto before = event.Snapshot();
  event.Subscribe(HandlerOf(MakeListener(2)));
  EXPECT_EQ(before->size(), 1u);
  EXPECT_EQ(event.Snapshot()->size(), 2u);
}

TEST_F(EventTest, DelegateOfADestroyedTargetIsSkipped) {
  Listener& a = MakeListener(1);
  Listener& b = MakeListener(2);
  event.Subscribe(HandlerOf(a));
  event.Subscribe(HandlerOf(b));
  Destroy(a.object());
  // One raise comes right after Destroy and one after a frame, so a must be skipped at both
  // stages.
  event.Raise(1);
  Frames(1);  // memory released
  event.Raise(2);
  EXPECT_THAT(seen, ElementsAre(2001, 2002));
  event.Unsubscribe(HandlerOf(b));
  EXPECT_EQ(event.Snapshot()->size(), 1u);  // the dead one is still listed, and still skipped
}

TEST_F(EventTest, AThrowingHandlerEndsTheRaiseAndReachesTheRaiser) {
  static const char k1 = 0, k2 = 0;
  int after = 0;
  event.Subscribe(Delegate<void(int)>::Bind(&k1, [](int) { throw std::runtime_error("boom"); }));
  event.Subscribe(Delegate<void(int)>::Bind(&k2, [&](int) { after++; }));
  EXPECT_THROW(event.Raise(1), std::runtime_error);
  EXPECT_EQ(after, 0);
}

TEST(EventConcurrencyTest, ConcurrentSubscribeAndUnsubscribeLosesNothing) {
  Event<> event;
  constexpr int kThreads = 4;
  constexpr int kPerThread = 500;
  static char keys[kThreads][kPerThread];
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; t++)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; i++)
        event.Subscribe(Delegate<void()>::Bind(&keys[t][i], [] {}));
      // Remove every second one again while the others keep subscribing.
      for (int i = 0; i < kPerThread; i += 2)
        event.Unsubscribe(Delegate<void()>::Bind(&keys[t][i], [] {}));
      event.Raise();
    });
  for (auto& thread : threads) thread.join();
  // Racing appends share storage: each survivor is listed exactly once, nothing else is.
  auto list = event.Snapshot();
  EXPECT_EQ(list->size(), static_cast<size_t>(kThreads * kPerThread / 2));
  for (int t = 0; t < kThreads; t++)
    for (int i = 1; i < kPerThread; i += 2)
      ASSERT_EQ(std::count(list->begin(), list->end(), Delegate<void()>::Bind(&keys[t][i], [] {})),
                1)
          << "thread " << t << ", subscription " << i;
}

// Raises on one thread while another changes the list: each raise calls one whole list.
TEST(EventConcurrencyTest, RaisesWhileAnotherThreadChangesTheList) {
  Event<> event;
  static const char key = 0;
  std::atomic<int> calls{0};
  const auto handler = Delegate<void()>::Bind(&key, [&calls] { calls++; });
  event.Subscribe(handler);
  std::atomic<bool> done{false};
  std::thread changer([&] {
    for (int i = 0; i < 5000; i++) {
      event.Subscribe(handler);
      event.Unsubscribe(handler);
    }
    done = true;
  });
  while (!done) {
    const int before = calls;
    event.Raise();
    const int called = calls - before;
    ASSERT_TRUE(called == 1 || called == 2) << called;
  }
  changer.join();
  EXPECT_EQ(event.Snapshot()->size(), 1u);
}

}  // namespace
}  // namespace minihub
