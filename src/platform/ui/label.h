// Label: a text widget. Components that show a balance, a price or a count set its text; its
// colour (with the alpha) is the text's colour. The rest is how a designer lays the text out in
// its rectangle, and every field has a default that reads well:
//
//   {"type": "Label", "settings": {"text": "1,299.00", "size": [300, 90],
//     "fontSize": 56, "alignment": "Right", "outlineColor": "#3b1a8c", "outlineWidth": 6}}
//
// - fontSize: the letters' height in screen units; 0 (the default) follows the rectangle's
//   height (0.6 of it, at most 72).
// - alignment / verticalAlignment: where the text sits (default centred both ways).
// - wrap: lines break at spaces only, never inside a word or a number ("3000" always shows
//   whole); a word too wide for the rectangle shrinks the text until it fits.
// - shrinkToFit: the whole text shrinks until it fits the rectangle (on by default).
// - outline / shadow: drawn when their colour is not transparent.
#pragma once

#include <string>

#include "platform/ui/widget.h"

namespace minihub {

enum class TextAlignment { Left, Center, Right };
enum class TextVerticalAlignment { Top, Middle, Bottom };

template <>
struct EnumNames<TextAlignment> {
  static constexpr std::pair<TextAlignment, const char*> values[] = {
      {TextAlignment::Left, "Left"},
      {TextAlignment::Center, "Center"},
      {TextAlignment::Right, "Right"}};
};

template <>
struct EnumNames<TextVerticalAlignment> {
  static constexpr std::pair<TextVerticalAlignment, const char*> values[] = {
      {TextVerticalAlignment::Top, "Top"},
      {TextVerticalAlignment::Middle, "Middle"},
      {TextVerticalAlignment::Bottom, "Bottom"}};
};

class Label : public Widget {
 public:
  std::string text;
  float fontSize = 0;
  bool bold = true;
  TextAlignment alignment = TextAlignment::Center;
  TextVerticalAlignment verticalAlignment = TextVerticalAlignment::Middle;
  bool wrap = true;
  bool shrinkToFit = true;
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 6;
  Color shadowColor{0, 0, 0, 0};
  Vector2 shadowOffset{0, -6};

  // The letters' height in screen units that the text starts from before any shrinking.
  float StartFontSize() const;

  void OnCreated() override;

  static void DescribeFields(FieldTable<Label>& t) {
    t.Inherit<Widget>()
        .Field("text", &Label::text)
        .Field("fontSize", &Label::fontSize)
        .Field("bold", &Label::bold)
        .Field("alignment", &Label::alignment)
        .Field("verticalAlignment", &Label::verticalAlignment)
        .Field("wrap", &Label::wrap)
        .Field("shrinkToFit", &Label::shrinkToFit)
        .Field("outlineColor", &Label::outlineColor)
        .Field("outlineWidth", &Label::outlineWidth)
        .Field("shadowColor", &Label::shadowColor)
        .Field("shadowOffset", &Label::shadowOffset);
  }
};

}  // namespace minihub
