// Label: a text widget. Components that show a balance, a price or a count set its text;
// its colour (with the alpha) is the text's colour.
#pragma once

#include <string>

#include "platform/ui/widget.h"

namespace minihub {

class Label : public Widget {
 public:
  std::string text;

  static void DescribeFields(FieldTable<Label>& t) {
    t.Inherit<Widget>().Field("text", &Label::text);
  }
};

}  // namespace minihub
