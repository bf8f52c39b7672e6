/*
 * Keeps the crystal count in the key-value store and passes each new balance to the enabled
 * labels. Add stores before it raises OnChange, so a handler that calls Get sees the new value. A
 * label also reads the balance when enabled, because it misses changes while unsubscribed.
 */
#include "economy/crystal_balance.h"

#include <algorithm>
#include <limits>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(CrystalsLabel);
MINIHUB_PROCESS_STATICS(CrystalBalance) {
  CrystalBalance::OnChange.Clear();
}

int32_t CrystalBalance::Get(const KeyValueStore& prefs) {
  return prefs.GetInt(kKey, 0);
}

int32_t CrystalBalance::Add(KeyValueStore& prefs, int32_t amount) {
  // Summed in 64 bits so the clamp can catch overflow: 2147483647 + 1 stays 2147483647.
  const int64_t sum = static_cast<int64_t>(Get(prefs)) + amount;
  const auto balance = static_cast<int32_t>(std::clamp<int64_t>(
      sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  prefs.SetInt(kKey, balance);
  OnChange.Raise(balance);
  return balance;
}

void CrystalsLabel::OnEnabled() {
  CrystalBalance::OnChange.Subscribe(Handler());
  Show(CrystalBalance::Get(engine().prefs()));
}

void CrystalsLabel::OnDisabled() {
  CrystalBalance::OnChange.Unsubscribe(Handler());
}

void CrystalsLabel::Show(int32_t balance) {
  if (Label* shown = label.get()) shown->text = GroupedIntText(balance);
}

}  // namespace minihub
