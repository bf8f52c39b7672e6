// Whether this build has threads, and which thread code runs on.
//
// Without threads (the browser build), the worker pool runs its work on the frame thread at the
// start of a frame and the store checkpoints as it writes. Work that stands for another thread
// there (a worker's task, an SDK's delivery) runs inside a StandInThread, so that a check such
// as "raised on the frame thread?" answers as it does with real threads:
//
//   const ThreadKey frame = ThreadKey::Current();
//   pool.Run([frame] { assert(ThreadKey::Current() != frame); });
#pragma once

#include <thread>

namespace minihub {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHasThreads = false;
#else
inline constexpr bool kHasThreads = true;
#endif

namespace threads_detail {
// The stand-in thread code runs on (0: none, the real thread itself), and the last one made.
inline thread_local int currentStandIn = 0;
inline thread_local int lastStandIn = 0;
}  // namespace threads_detail

class ThreadKey {
 public:
  static ThreadKey Current() {
    return ThreadKey(std::this_thread::get_id(), threads_detail::currentStandIn);
  }
  friend bool operator==(const ThreadKey&, const ThreadKey&) = default;

 private:
  ThreadKey(std::thread::id thread, int standIn) : thread_(thread), standIn_(standIn) {}
  std::thread::id thread_;
  int standIn_;
};

// While it lives, code on this thread counts as running on a thread of its own. With real
// threads it changes nothing (the work is on another thread already).
class StandInThread {
 public:
  StandInThread() : previous_(threads_detail::currentStandIn) {
    if constexpr (!kHasThreads) threads_detail::currentStandIn = ++threads_detail::lastStandIn;
  }
  ~StandInThread() { threads_detail::currentStandIn = previous_; }
  StandInThread(const StandInThread&) = delete;
  StandInThread& operator=(const StandInThread&) = delete;

 private:
  int previous_;
};

}  // namespace minihub
