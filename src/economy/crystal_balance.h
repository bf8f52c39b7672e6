// CrystalBalance: the crystals the player has bought, kept under "shopcrystals". The store's
// crystal packs add to it; nothing in the app is priced in crystals that the player can buy
// with them yet, so the balance only shows (in the store's top bar, through CrystalsLabel).
//
//   CrystalBalance::Add(engine.prefs(), 50);      // stored at once; OnChange(new balance)
//   int32_t now = CrystalBalance::Get(engine.prefs());
//
//   {"type": "CrystalsLabel", "settings": {"label": "Canvas/CrystalBox/Crystals"}}
#pragma once

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/label.h"

namespace minihub {

class KeyValueStore;

struct CrystalBalance {
  static constexpr const char* kKey = "shopcrystals";
  // Raised after every change with the new balance.
  static inline Event<int32_t> OnChange;

  static int32_t Get(const KeyValueStore& prefs);
  // Adds amount (held within the 32-bit range rather than wrapping) and returns the balance.
  static int32_t Add(KeyValueStore& prefs, int32_t amount);
};

// Shows the crystal balance, grouped ("1,200"), from when it is enabled and at every change.
class CrystalsLabel : public Component {
 public:
  Ref<Label> label;

  void OnEnabled() override;
  void OnDisabled() override;

  static void DescribeFields(FieldTable<CrystalsLabel>& t) {
    t.Field("label", &CrystalsLabel::label);
  }

 private:
  void Show(int32_t balance);
  Delegate<void(int32_t)> Handler() {
    return Delegate<void(int32_t)>::Of<&CrystalsLabel::Show>(*this);
  }
};

}  // namespace minihub
