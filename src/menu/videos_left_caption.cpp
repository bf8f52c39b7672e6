/*
 * Rewrites the label's text on each update from the count its lock holds, and keeps no count of
 * its own.
 */
#include "menu/videos_left_caption.h"

#include "menu/lock_item_simple.h"
#include "platform/engine/component_registry.h"
#include "platform/engine/text.h"

namespace minihub {

MINIHUB_REGISTER_COMPONENT(VideosLeftCaption);

std::string VideosLeftCaption::Text(int32_t videosLeft, const std::string& unlockedText) {
  // Zero and negative counts both read as open, so the singular is for exactly 1: 3 gives "3
  // videos", 0 gives unlockedText.
  if (videosLeft <= 0) return unlockedText;
  return IntText(videosLeft) + (videosLeft == 1 ? " video" : " videos");
}

void VideosLeftCaption::Update() {
  const LockItemSimple* lock = lockItem.get();
  Label* caption = label.get();
  if (lock == nullptr || caption == nullptr || lock->lockType != LockType::VideoCount) return;
  // Before its first drawing the lock has read nothing: it starts from videosToUnlock.
  caption->text = Text(lock->isInitialized ? lock->videosLeft : lock->videosToUnlock, unlockedText);
}

}  // namespace minihub
