/*
 * Starts the wait of chests that were never claimed, and words the time left when a waiting chest
 * is tapped. The first part runs once per scene start and works through the stored claim time,
 * which the chest then reads back. The second is a small timer: Tell shows the bubble and sets
 * hideAt_, and OnFrame hides it when that time passes or the chest becomes ready.
 */
#include "economy/chest_first_run.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(ChestFirstRun);
MINIHUB_REGISTER_COMPONENT(ChestWaitHint);
MINIHUB_CLICKABLE(ChestWaitHint, Tell);

void ChestFirstRun::OnSceneStart() {
  KeyValueStore& prefs = engine().prefs();
  const Clock& clock = engine().clock();
  for (const Ref<TimeBasedItem>& chest : chests) {
    if (!chest || prefs.HasKey(chest->StoreKey())) continue;
    const bool ready = std::any_of(readyAtFirstStart.begin(), readyAtFirstStart.end(),
                                   [&](const Ref<TimeBasedItem>& r) { return r == chest; });
    LocalDateTime claimed = LocalNow(clock);
    // With a wait of 600 s the claim is dated 600 s ago, so nothing is left to wait.
    if (ready)
      claimed -= std::chrono::duration_cast<Ticks>(
          std::chrono::duration<double>(static_cast<double>(chest->timeBetweenOperations)));
    prefs.SetString(chest->StoreKey(), PackedDateText(claimed, clock.Zone()));
    // Must follow the write, since the chest reads the stored time here.
    chest->CheckLastTimeOnStart(true);
  }
}

std::string ChestWaitHint::ReadyText(double secondsLeft) {
  const int64_t seconds = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(secondsLeft)));
  if (seconds < 60) return "Ready in " + IntText(seconds) + " s";
  // Rounds up: 61 s gives 2 min, and 3541 s gives 60 min, which reads "1 h".
  const int64_t minutes = (seconds + 59) / 60;
  if (minutes < 60) return "Ready in " + IntText(minutes) + " min";
  std::string text = "Ready in " + IntText(minutes / 60) + " h";
  if (minutes % 60) text += " " + IntText(minutes % 60) + " min";
  return text;
}

void ChestWaitHint::OnCreated() {
  if (hint) hint->SetActive(false);
}

void ChestWaitHint::Tell() {
  if (!chest || chest->available) return;
  const double left = chest->timeBetweenOperations - chest->DifferenceSeconds();
  if (hintLabel) hintLabel->text = ReadyText(left);
  if (hint) hint->SetActive(true);
  hideAt_ = engine().time().exactUnscaledTime + showSeconds;
}

void ChestWaitHint::OnFrame() {
  if (hideAt_ < 0) return;
  // A chest that became ready has nothing to wait for.
  if (engine().time().exactUnscaledTime >= hideAt_ || (chest && chest->available)) {
    hideAt_ = -1;
    if (hint) hint->SetActive(false);
  }
}

}  // namespace minihub
