/*
 * Puts a "..." placeholder on the label, asks InternetTime for the time and overwrites the
 * placeholder when the answer comes. The label is looked up again for each write, so an object
 * without one is passed over.
 */
#include "services/network_time_label.h"

#include "platform/engine/component_registry.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/clickable.h"
#include "platform/ui/label.h"
#include "services/internet_time.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(NetworkTimeLabel);
MINIHUB_CLICKABLE(NetworkTimeLabel, ShowNetworkTime);

void NetworkTimeLabel::ShowNetworkTime() {
  if (Label* label = object().GetComponent<Label>()) label->text = prefix + "...";
  // The callback runs later, so it holds a Ref it can test instead of a bare this pointer.
  Ref<NetworkTimeLabel> self = *this;
  // The request is this component's task: it ends with the component.
  InternetTime::GetInternetTimeSafe(this, [self](DateTime local) {
    if (self) self->Show(local);
  });
}

void NetworkTimeLabel::Show(const DateTime& local) {
  if (Label* label = object().GetComponent<Label>())
    label->text = prefix + InternetTime::DateTimeText(local);
}

}  // namespace minihub
