/*
 * Switches one item's preview on and off, skipping a player, texture or tween that is not set, so
 * a partly wired item still works.
 */
#include "menu/select_item_ui.h"

#include "platform/assets/render_texture.h"
#include "platform/engine/component_registry.h"
#include "platform/ui/clickable.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(SelectItemUI);
MINIHUB_CLICKABLE(SelectItemUI, EnablePlayer);
MINIHUB_CLICKABLE(SelectItemUI, DisablePlayer);

void SelectItemUI::EnablePlayer() {
  if (TextureWidget* texture = videoTexture.get()) texture->SetAlpha(1);
  if (VideoPlayer* player = videoPlayer.get()) player->Play();
}

void SelectItemUI::DisablePlayer() {
  if (VideoPlayer* player = videoPlayer.get()) player->Stop();
  if (AlphaTween* tween = videoTextureAlphaTween.get()) {
    // Rewound first, because an earlier switch-off may have left the tween at its end.
    tween->ResetToBeginning();
    tween->PlayForward();
  }
  ClearOutRenderTexture();
}

void SelectItemUI::ClearOutRenderTexture() {
  VideoPlayer* player = videoPlayer.get();
  // Without a target texture the active target would be the screen: nothing to blank.
  if (player == nullptr || !player->targetTexture) return;
  // The active target is shared by all drawing, so it is saved here and put back after the clear.
  RenderTexture* previous = RenderTexture::active();
  RenderTexture::SetActive(player->targetTexture.get());
  RenderTexture::ClearActive(true, true, Color{0, 0, 0, 0});
  RenderTexture::SetActive(previous);
}

}  // namespace minihub
