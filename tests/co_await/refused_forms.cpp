// Forms of co_await that GCC 12 gets wrong (it destroys their temporaries twice), which the
// engine refuses. The tests in CMakeLists.txt compile this file once per REFUSED case: 0 is the
// accepted form and must compile; 1, 2 and 3 must stop on the engine's own message. Cases 4 and
// 5 are for tools/check-co-await.sh, which must find them in this file.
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

struct Reward {
  std::string text;
  int amount = 0;
};

Task Later(bool (*)());
Task Shown(const std::string&);

Task Waits() {
  std::string name = "shop";
  co_await WaitUntil{[&name] { return !name.empty(); }};
  HoldsText named{name};
  co_await named;
  co_await Shown(std::string(40, 'x'));  // a temporary made by a constructor is destroyed once
#if REFUSED == 1
  co_await WaitUntil{[name] { return !name.empty(); }};
#elif REFUSED == 2
  co_await HoldsText{name};
#elif REFUSED == 4
  co_await Later([name = std::string("x")] { return name.empty(); });
#elif REFUSED == 5
  co_await Shown(Reward{std::string(40, 'x'), 10}.text);
#endif
}

#if REFUSED == 3
Task Show(Reward reward) {
  (void)reward;
  co_return;
}
#endif

}  // namespace minihub
