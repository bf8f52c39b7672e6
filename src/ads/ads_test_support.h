// Test support: a component that counts its calls, subscribed by member as the economy's
// reward and dialog handlers are.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/delegate.h"

namespace minihub {

class Listener : public Component {
 public:
  int calls = 0;
  void Call() { calls++; }
  Delegate<void()> Handler() { return Delegate<void()>::Of<&Listener::Call>(*this); }
};

}  // namespace minihub
