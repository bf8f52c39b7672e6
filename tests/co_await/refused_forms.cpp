// Forms of co_await that GCC 12 gets wrong (it destroys their temporaries twice), which the
// engine refuses. The tests in CMakeLists.txt compile this file once per REFUSED case: 0 is the
// accepted form and must compile; 1 and 2 must stop on the engine's own message. Case 3 is for
// tools/check-co-await.sh, which must find it in this file.
#include <coroutine>
#include <string>

#include "platform/engine/task.h"

namespace minihub {

struct HoldsText {
  std::string text;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<>) const {}
  void await_resume() const noexcept {}
};

Task Later(bool (*)());

Task Waits() {
  std::string name = "shop";
  co_await WaitUntil{[&name] { return !name.empty(); }};
  HoldsText named{name};
  co_await named;
#if REFUSED == 1
  co_await WaitUntil{[name] { return !name.empty(); }};
#elif REFUSED == 2
  co_await HoldsText{name};
#elif REFUSED == 3
  co_await Later([name = std::string("x")] { return name.empty(); });
#endif
}

}  // namespace minihub
