/*
 * Pins down how AnalitycsEvent collects parameters and how texts become typed values. Accepted and
 * rejected texts are kept in separate tables, each run through the text constructor one parameter
 * at a time.
 */
#include "services/analytics_types.h"

#include <gtest/gtest.h>

namespace minihub {
namespace {

using Value = AnalyticsParameter::Value;

TEST(AnalitycsEventTest, SdkParameterListSkipsEmptyEntriesButAddParameterKeepsThem) {
  AnalitycsEvent event("e", {AnalyticsParameter("a", "1"), AnalyticsParameter(),
                             AnalyticsParameter("b", int64_t{2})});
  // Three entries went in and the empty middle one was left out, so "b" moves up to index 1.
  ASSERT_EQ(event.parameterCount(), 2u);
  EXPECT_EQ(event.GetParameters()[1].name(), "b");

  event.AddParameter({AnalyticsParameter(), AnalyticsParameter("c", 0.5)});
  std::vector<AnalyticsParameter> all = event.GetParameters();
  // Two entries plus two appended make four; the appended empty one keeps its place at index 2.
  ASSERT_EQ(all.size(), 4u);
  EXPECT_TRUE(all[2].empty());
  EXPECT_EQ(all[3].value(), Value(0.5));

  // GetParameters hands out a copy.
  all.clear();
  EXPECT_EQ(event.parameterCount(), 4u);
}

TEST(AnalitycsEventTest, TextParametersAreReadByTheirType) {
  struct Case {
    ParameterValueType type;
    std::string text;
    Value expected;
  };
  // -9000000000 lies outside the 32-bit range and shows that Long is read with 64 bits. "4x2" is
  // no number but is accepted here because String is not parsed.
  const Case cases[] = {
      {ParameterValueType::Long, "42", Value(int64_t{42})},
      {ParameterValueType::Long, "-9000000000", Value(int64_t{-9000000000})},
      {ParameterValueType::Long, "", Value(int64_t{0})},
      {ParameterValueType::Double, "2.5", Value(2.5)},
      {ParameterValueType::Double, "-1e3", Value(-1000.0)},
      {ParameterValueType::Double, "", Value(0.0)},
      {ParameterValueType::String, "4x2", Value(std::string("4x2"))},
  };
  for (const Case& c : cases) {
    AnalitycsParameter text("p", c.text);
    text.valueType = c.type;
    AnalitycsEvent event("e", std::vector<AnalitycsParameter>{text});
    ASSERT_EQ(event.parameterCount(), 1u) << c.text;
    EXPECT_EQ(event.GetParameters()[0].value(), c.expected) << c.text;
  }
}

TEST(AnalitycsEventTest, TextThatDoesNotParseFailsTheConstruction) {
  struct Case {
    ParameterValueType type;
    std::string text;
  };
  // "1.5" fails because a Long must be whole, and the row of twenty nines because it exceeds the
  // 64-bit maximum of about 9.2e18. The others have characters that belong to no number.
  const Case cases[] = {{ParameterValueType::Long, "4x2"},
                        {ParameterValueType::Long, "1.5"},
                        {ParameterValueType::Long, "99999999999999999999"},
                        {ParameterValueType::Double, "2,5x"},
                        {ParameterValueType::Double, "abc"}};
  for (const Case& c : cases) {
    AnalitycsParameter text("score", c.text);
    text.valueType = c.type;
    EXPECT_THROW(AnalitycsEvent("e", std::vector<AnalitycsParameter>{text}), NumberFormatError)
        << c.text;
  }
}

TEST(AnalitycsParameterTest, NewParameterIsAString) {
  AnalitycsParameter parameter("name", "value");
  EXPECT_EQ(parameter.valueType, ParameterValueType::String);
  // The enum's numbers are fixed here, so inserting a value before Double is noticed.
  EXPECT_EQ(static_cast<int>(ParameterValueType::Double), 2);
}

TEST(AnalyticsEventerParameterTest, TextForm) {
  EXPECT_EQ(AnalyticsEventer_Parameter("Name1", "Value1").ToString(),
            "Name = Name1    ,    Value = Value1");
}

TEST(AnalitycsEventTypeTest, CatalogueValues) {
  EXPECT_EQ(static_cast<int>(AnalitycsEventType::HelixGame), 10);
  EXPECT_EQ(static_cast<int>(AnalitycsEventType::Custom), 19);
  EXPECT_STREQ(EnumName(AnalitycsEventType::ColorFlippers), "ColorFlippers");
}

}  // namespace
}  // namespace minihub
