/*
 * Keeps a tap count that outlives a restart: creation reads it from the store, and a tap raises,
 * stores and shows it before starting the flash and the clip.
 */
#include "app/demo/demo_counter.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/prefs/key_value_store.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(DemoCounter);
MINIHUB_CLICKABLE(DemoCounter, CountTap);

void DemoCounter::OnCreated() {
  taps = engine().prefs().GetInt(prefKey);
  Show();
  Log::Info("Demo: " + IntText(taps) + " taps so far");
}

void DemoCounter::CountTap() {
  taps++;
  engine().prefs().SetInt(prefKey, taps);
  Show();
  Log::Info("Demo: tap " + IntText(taps));
  if (flash) {
    // Rewinding first makes a tap during a running flash start it over.
    flash->ResetToBeginning();
    flash->PlayForward();
    flashing_ = true;
  }
  if (sound) sound->Play();
}

void DemoCounter::OnFrame() {
  // flashing_ is cleared here so that one flash logs its end once.
  if (!flashing_ || !flash || flash->isPlaying()) return;
  flashing_ = false;
  Log::Info("Demo: flash done at " + FloatText(engine().time().time) + " s, alpha " +
            FloatText(flash->value()));
}

void DemoCounter::OnAppPause(bool paused) {
  Log::Info(paused ? "Demo: paused" : "Demo: resumed");
}

void DemoCounter::Show() {
  if (label) label->text = "Taps: " + IntText(taps);
}

}  // namespace minihub
