#include "platform/net/http_date.h"

#include <gtest/gtest.h>

namespace minihub {
namespace {

TEST(HttpDate, ReadsTheExactPatternAsUniversalTime) {
  WallTime t;
  std::string error;
  ASSERT_TRUE(ParseHttpDate("Tue, 15 Nov 1994 08:12:31 GMT", t, error)) << error;
  EXPECT_EQ(ToDateTime(t), (DateTime{1994, 11, 15, 8, 12, 31, 0}));
  // Names match without case, as the invariant culture reads them.
  ASSERT_TRUE(ParseHttpDate("tue, 15 NOV 1994 08:12:31 GMT", t, error)) << error;
  EXPECT_EQ(FormatHttpDate(t), "Tue, 15 Nov 1994 08:12:31 GMT");
}

TEST(HttpDate, RefusesEveryOtherForm) {
  for (const char* text : {
           "Tue, 15 Nov 1994 08:12:31 +0000",  // numeric zone
           "Tue, 15 Nov 1994 08:12:31 UTC",    // another zone name
           "Tuesday, 15-Nov-94 08:12:31 GMT",  // the old long form
           "Tue Nov 15 08:12:31 1994",         // the C library's form
           "Tue, 5 Nov 1994 08:12:31 GMT",     // one-digit day
           "Tue,  15 Nov 1994 08:12:31 GMT",   // two spaces
           "Tue, 15 Nov 1994 08:12:31 GMT ",   // trailing space
           "Wed, 15 Nov 1994 08:12:31 GMT",    // the wrong weekday
           "Tue, 31 Nov 1994 08:12:31 GMT",    // no such day
           "Tue, 15 Nov 1994 24:00:00 GMT",    // no such hour
           "Tue, 15 Xyz 1994 08:12:31 GMT",    // no such month
           "Tue, 15 Nov 19a4 08:12:31 GMT",    // a letter in the year
           "",
       }) {
    SCOPED_TRACE(text);
    WallTime t{};
    std::string error;
    EXPECT_FALSE(ParseHttpDate(text, t, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(HttpDate, RefusalMessageKeepsOutsideTextShortAndPrintable) {
  WallTime t;
  std::string error;
  std::string junk(1000, 'x');
  junk[3] = '\n';
  EXPECT_FALSE(ParseHttpDate(junk, t, error));
  EXPECT_LT(error.size(), 160u);
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

}  // namespace
}  // namespace minihub
