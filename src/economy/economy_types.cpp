/*
 * Looks up one record of the item table by position, and answers a bad index with a logged warning
 * and a substitute record instead of an error.
 */
#include "economy/economy_types.h"

#include "platform/engine/log.h"
#include "platform/engine/text.h"
#include "platform/ui/data_callables.h"

namespace minihub {

MINIHUB_DATA_CALLABLE(LockItemDataScriptable, GetDataByIndex);

LockItemData LockItemDataScriptable::GetDataByIndex(int32_t index) const {
  // The sign is tested before the cast, because -1 as size_t would become a huge index.
  if (index >= 0 && static_cast<size_t>(index) < lockItems.size())
    return lockItems[static_cast<size_t>(index)];
  Log::Warning("GetDataByIndex. Index out of range! " + IntText(index));
  if (lockItems.empty()) {
    // There is no first record to fall back to.
    Log::Warning("GetDataByIndex. The item table has no records; an empty record is used.");
    return LockItemData();
  }
  return lockItems.front();
}

}  // namespace minihub
