// The controller's categories of lock items: each entry names one LockItem, which the controller
// numbers and (for shop items) prices at creation, and carries its reward multiplier.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "economy/lock_item.h"
#include "platform/engine/fields.h"
#include "platform/engine/ref.h"

namespace minihub {

struct ListItem {
  Ref<LockItem> lockItem;
  float multiplier = 0;       // set at start-up from the controller's table, by position
  int32_t price = 0;          // written with the item's price when prices are generated
  bool useMultiplier = true;  // set at start-up to the negation of dontUseMultipliers

  static void DescribeFields(FieldTable<ListItem>& t) {
    t.Field("lockItem", &ListItem::lockItem)
        .Field("multiplier", &ListItem::multiplier)
        .Field("price", &ListItem::price)
        .Field("useMultiplier", &ListItem::useMultiplier);
  }
};

struct ListOfList {
  std::string name;
  std::vector<ListItem> listItems;

  static void DescribeFields(FieldTable<ListOfList>& t) {
    t.Field("name", &ListOfList::name).Field("listItems", &ListOfList::listItems);
  }
};

}  // namespace minihub
