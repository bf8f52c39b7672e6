// SelectItemUI: the video preview of one carousel item. The menu's SelectManager assigns the
// player's clip and switches the preview on when the item rests in the centre and off when it
// leaves.
//
//   ui.EnablePlayer();    // texture fully visible, the clip plays into the render texture
//   ui.DisablePlayer();   // stops, fades the texture (the tween, from its beginning) and blanks
//                         // the render texture to transparent black
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/media/video_player.h"
#include "platform/ui/alpha_tween.h"
#include "platform/ui/image.h"
#include "platform/ui/texture_widget.h"

namespace minihub {

class SelectItemUI : public Component {
 public:
  Ref<VideoPlayer> videoPlayer;
  Ref<TextureWidget> videoTexture;
  Ref<Image> itemIcon;  // kept for the scene; nothing reads it
  Ref<AlphaTween> videoTextureAlphaTween;

  void EnablePlayer();
  void DisablePlayer();
  void ClearOutRenderTexture();

  static void DescribeFields(FieldTable<SelectItemUI>& t) {
    t.Field("videoPlayer", &SelectItemUI::videoPlayer)
        .Field("videoTexture", &SelectItemUI::videoTexture)
        .Field("itemIcon", &SelectItemUI::itemIcon)
        .Field("videoTextureAlphaTween", &SelectItemUI::videoTextureAlphaTween);
  }
};

}  // namespace minihub
