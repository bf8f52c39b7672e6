/*
 * Keeps celebrations in a queue shared by the process and shows them one at a time in a popup.
 * Celebrate only adds to the queue; OnFrame of a live component fades the current popup, closes it
 * when its time is up, and takes the next one once no ad or dialog is in the way. OnCreated
 * records the popup's own icon and alphas, which Show and the fade use as their base.
 */
#include "economy/celebration_queue.h"

#include <algorithm>
#include <optional>

#include "platform/engine/component_registry.h"
#include "platform/engine/engine.h"
#include "platform/engine/process_statics.h"
#include "platform/engine/scene.h"
#include "platform/engine/text.h"
#include "platform/sdk/ads/ad_mediation_sdk.h"
#include "platform/ui/clickable.h"
#include "platform/ui/modal_backdrop.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(CelebrationQueue);
MINIHUB_CLICKABLE(CelebrationQueue, CloseCurrent);

MINIHUB_PROCESS_STATICS(CelebrationQueue) {
  CelebrationQueue::ResetStatics();
}

void CelebrationQueue::ResetStatics() {
  Instance = {};
  pending_.clear();
}

void CelebrationQueue::Celebrate(Celebration celebration) {
  // Makes room first, so the queue never holds more than 16: a 17th celebration pushes out the
  // oldest.
  if (pending_.size() >= kMaxPending) pending_.pop_front();
  pending_.push_back(std::move(celebration));
}

std::string CelebrationQueue::DisplayName(const SceneObject& item) {
  if (const SceneObject* caption = item.Find("Caption"))
    if (const Label* label = caption->GetComponent<Label>(); label && !label->text.empty())
      return label->text;
  return item.name();
}

void CelebrationQueue::OnCreated() {
  Instance = *this;
  AudioSource& source = object().AddComponent<AudioSource>();
  source.spatialBlend = 0;
  aSource = source;
  if (const Image* icon = iconImage.get()) restingIcon_ = icon->sprite;
  if (SceneObject* shownPopup = popup.get()) {
    // Recorded once, before any fade changes them. Widgets added to the popup later are not in
    // this list and do not fade.
    for (Widget* widget : shownPopup->GetComponentsInChildren<Widget>(true))
      restingAlphas_.emplace_back(Ref<Widget>(*widget), widget->alpha());
    shownPopup->SetActive(false);
  }
}

void CelebrationQueue::OnDestroyed() {
  // Another queue may have taken over Instance by now, and its reference must stay.
  if (Instance.get() == this) Instance = {};
}

bool CelebrationQueue::IsBlocked() const {
  if (const AdMediationSdk* ads = engine().services().Get<AdMediationSdk>();
      ads != nullptr && ads->IsAdOnScreen())
    return true;
  if (const Scene* scene = object().scene())
    for (const SceneObject* root : scene->roots())
      for (const ModalBackdrop* backdrop : root->GetComponentsInChildren<ModalBackdrop>())
        if (backdrop->enabled()) return true;
  return false;
}

void CelebrationQueue::OnFrame() {
  const double now = engine().time().exactUnscaledTime;
  if (shown_) {
    const float elapsed = static_cast<float>(now - shownAt_);
    if (elapsed >= showSeconds) {
      // Closing does not return, so the next celebration can start in this same frame.
      CloseCurrent();
    } else {
      // The smallest value wins. With 2.4 s shown and 0.25 s fades, alpha is 0.4 at 0.1 s, 1 in
      // the middle and 0.4 again at 2.3 s.
      const float fadeIn = elapsed / kFadeSeconds, fadeOut = (showSeconds - elapsed) / kFadeSeconds;
      SetPopupAlpha(std::min({fadeIn, fadeOut, 1.0f}));
      return;
    }
  }
  if (pending_.empty() || IsBlocked()) return;
  Celebration next = std::move(pending_.front());
  pending_.pop_front();
  Show(std::move(next));
}

void CelebrationQueue::Show(Celebration celebration) {
  shownAt_ = engine().time().exactUnscaledTime;
  if (Label* label = titleLabel.get()) label->text = celebration.title;
  if (Label* label = messageLabel.get()) label->text = celebration.message;
  // Without the fallback to the resting icon, a celebration with no icon would show the previous
  // one's.
  if (Image* icon = iconImage.get())
    icon->sprite = celebration.icon ? celebration.icon : restingIcon_;
  if (Label* label = coinsLabel.get()) {
    label->text = "+" + GroupedIntText(celebration.coins);
    label->object().SetActive(celebration.coins > 0);
  }
  if (SceneObject* shownPopup = popup.get()) {
    shownPopup->SetActive(true);
    // Starts invisible, because the fade is first computed in a later OnFrame.
    SetPopupAlpha(0);
    // The division drops fractions, so 50 coins give 0, which the clamp raises to 3.
    if (CoinFly* fly = coinFly.get(); fly != nullptr && celebration.coins > 0) {
      const Image* icon = iconImage.get();
      Vector3 from = icon ? icon->object().WorldPosition() : shownPopup->WorldPosition();
      // One coin per hundred, a handful at most.
      fly->Launch({from.x, from.y}, std::clamp(celebration.coins / 100, 3, CoinFly::kMaxCoins));
    }
  }
  if (AudioSource* source = aSource.get(); source != nullptr && celebrateSound)
    source->PlayOneShot(celebrateSound);
  shown_ = std::move(celebration);
}

void CelebrationQueue::CloseCurrent() {
  if (!shown_) return;
  shown_.reset();
  if (SceneObject* shownPopup = popup.get()) {
    // Puts the resting alphas back before hiding, so the popup is not left faded.
    SetPopupAlpha(1);
    shownPopup->SetActive(false);
  }
}

void CelebrationQueue::SetPopupAlpha(float alpha) {
  // Scales from the resting alpha, not the current one, so repeated calls do not add up: a widget
  // resting at 0.5 gets 0.25 at alpha 0.5.
  for (auto& [widget, resting] : restingAlphas_)
    if (Widget* w = widget.get()) w->SetAlpha(resting * alpha);
}

}  // namespace minihub
