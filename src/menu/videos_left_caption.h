// VideosLeftCaption: a caption under a video-locked item that says how many videos are still to
// watch, as its lock has counted them from the store: "3 videos", "1 video", then unlockedText
// once the item is open. It follows the lock every frame and writes only its own label; a lock
// of another kind leaves the caption as the scene wrote it.
//
//   "components": [{"type": "VideosLeftCaption", "settings": {"lockItem": "Item",
//                   "label": "Item/Caption", "unlockedText": "Unlocked"}}]
#pragma once

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"
#include "platform/ui/label.h"

namespace minihub {

class LockItemSimple;

class VideosLeftCaption : public Component {
 public:
  Ref<LockItemSimple> lockItem;
  Ref<Label> label;
  std::string unlockedText;

  // The caption for a number of videos left.
  static std::string Text(int32_t videosLeft, const std::string& unlockedText);

  void OnSceneStart() override { Update(); }
  void OnFrame() override { Update(); }

  static void DescribeFields(FieldTable<VideosLeftCaption>& t) {
    t.Field("lockItem", &VideosLeftCaption::lockItem)
        .Field("label", &VideosLeftCaption::label)
        .Field("unlockedText", &VideosLeftCaption::unlockedText);
  }

 private:
  void Update();
};

}  // namespace minihub
