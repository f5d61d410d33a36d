/*
 * Checks calendar times and durations, mainly by comparing their printed "year-month-day
 * hour:minute:second" text. Times carry through real month lengths and leap years, while durations
 * use fixed units of 31 days to a month and 12 months to a year. Values come from parsed text,
 * from separate fields or from a count of seconds, and the last kind stays uncarried until
 * something is added. Random second steps are compared with the C library, and the current time is
 * checked between two clock readings.
 */
#include "data/timevalues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <random>
#include <string>

namespace {

// A default-made value holds the current time, but parse replaces its fields, taking those the
// text lacks from 2002-10-20 00:00:00. The result therefore does not depend on when the test runs.
lowTime at(const char* text) {
  lowTime t;
  t.parse(text);
  return t;
}

TEST(TimeValues, Parsing) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Reading stops where the text leaves the pattern, and the remaining fields keep their defaults.
  // In "99999-01-01" the fifth 9 stands where a dash is due, so month and day become 10 and 20.
  const Case cases[] = {
      {"2007-01-14 09:05:00", "2007-01-14 09:05:00"},
      {"2010-05", "2010-05-20 00:00:00"},
      {"2010-05-06 07:08", "2010-05-06 07:08:00"},
      {"x", "2002-10-20 00:00:00"},
      {"1999", "1999-10-20 00:00:00"},
      {"99999-01-01", "9999-10-20 00:00:00"},  // four digits at most
      {"2010-13-40 25:61:61", "2010-13-40 25:61:61"},  // read as written, not checked
      {"  2011-02-03", "2011-02-03 00:00:00"},
      {"2011-2-3 4:5:6", "2011-02-03 04:05:06"},
  };
  for (const Case& c : cases) EXPECT_STREQ(at(c.text).text(), c.expected) << c.text;

  lowTime t;
  t.parse("");
  EXPECT_STREQ(t.text(), "2002-10-20 00:00:00");
  // Unlike parse, setText turns empty or null text into all zeros instead of the default date.
  t.setText("");
  EXPECT_STREQ(t.text(), "0000-00-00 00:00:00");
  t.setText(nullptr);
  EXPECT_STREQ(t.text(), "0000-00-00 00:00:00");
  t.setText("2001-02-03 04:05:06");
  EXPECT_STREQ(t.text(), "2001-02-03 04:05:06");
}

TEST(TimeValues, PrintedForms) {
  lowTime t = at("2007-01-14 09:05:00");
  EXPECT_STREQ(t.textDMY(), "14-01-2007 09:05:00");
  EXPECT_STREQ(t.dateText(), "2007-01-14");
  EXPECT_STREQ(t.textBuffer, "2007-01-14");  // the last printed form stays in the value
  lowTime date(2003, 4, 5);
  EXPECT_STREQ(date.text(), "2003-04-05 00:00:00");
  date.set(1, 2, 3, 4, 5, 6);
  // Setting the fields empties the buffer, so no outdated text stays behind.
  EXPECT_STREQ(date.textBuffer, "");
  EXPECT_STREQ(date.text(), "0001-02-03 04:05:06");
  date.setDate(2020, 12, 31);
  EXPECT_STREQ(date.text(), "2020-12-31 04:05:06");
  // The whole count goes into the seconds field and the others become zero; 90 is not carried into
  // a minute here.
  date.reset(90);
  EXPECT_STREQ(date.text(), "0000-00-00 00:00:90");
}

TEST(TimeValues, Comparisons) {
  // The earlier date has the later hour, so a comparison that let the hour outweigh the date would
  // fail.
  lowTime a = at("2003-01-01 10:00:00"), b = at("2002-12-31 11:00:00");
  EXPECT_FALSE(a < b);
  EXPECT_TRUE(b < a);
  EXPECT_TRUE(a > b);
  EXPECT_FALSE(b > a);
  lowTime sameDay = at("2003-01-01 10:00:01");
  EXPECT_TRUE(a != sameDay);
  EXPECT_TRUE(a < sameDay);
  lowTime sameTime = at("2003-01-02 10:00:00");
  EXPECT_FALSE(a == sameTime);
  lowTime copy = at("2003-01-01 10:00:00");
  copy.text();  // the text buffer takes no part
  EXPECT_TRUE(a == copy);
  EXPECT_FALSE(a < copy || a > copy);
}

// Adding carries by the real calendar: month lengths and leap years.
TEST(TimeValues, CalendarAddition) {
  struct Case {
    const char* start;
    int years, months, days, hours, minutes, seconds;
    const char* expected;
  };
  // A month step keeps the day unless the target month is too short, then takes that month's last
  // day: January 31 plus one month is February 28, or 29 in 2008. Negative amounts borrow the same
  // way, so May 2007 less 17 months is December 2005. In the row with 365 days and 48 hours the
  // span of 367 days crosses February 29, 2008, and ends on May 11 rather than May 12.
  const Case cases[] = {
      {"2007-06-01 10:30:00", 0, 0, 0, 0, 0, 3600, "2007-06-01 11:30:00"},
      {"2007-06-01 23:59:00", 0, 0, 0, 0, 0, 90, "2007-06-02 00:00:30"},
      {"2007-01-30 12:00:00", 0, 0, 1, 0, 0, 0, "2007-01-31 12:00:00"},
      {"2007-01-31 12:00:00", 0, 0, 1, 0, 0, 0, "2007-02-01 12:00:00"},
      {"2007-04-30 23:00:00", 0, 0, 0, 1, 0, 0, "2007-05-01 00:00:00"},
      {"2007-11-30 00:00:00", 0, 1, 0, 0, 0, 0, "2007-12-30 00:00:00"},
      {"2007-12-15 00:00:00", 0, 1, 0, 0, 0, 0, "2008-01-15 00:00:00"},
      {"2007-12-31 23:59:59", 0, 0, 0, 0, 0, 1, "2008-01-01 00:00:00"},
      {"2007-01-31 00:00:00", 0, 1, 0, 0, 0, 0, "2007-02-28 00:00:00"},
      {"2008-01-31 00:00:00", 0, 1, 0, 0, 0, 0, "2008-02-29 00:00:00"},
      {"2008-02-29 00:00:00", 1, 0, 0, 0, 0, 0, "2009-02-28 00:00:00"},
      {"2000-02-28 00:00:00", 0, 0, 1, 0, 0, 0, "2000-02-29 00:00:00"},
      {"1900-02-28 00:00:00", 0, 0, 1, 0, 0, 0, "1900-03-01 00:00:00"},
      {"2004-03-01 00:00:00", 0, 0, -1, 0, 0, 0, "2004-02-29 00:00:00"},
      {"2007-01-01 00:00:00", 0, 0, 0, 0, 0, -1, "2006-12-31 23:59:59"},
      {"2007-03-31 00:00:00", 0, -1, 0, 0, 0, 0, "2007-02-28 00:00:00"},
      {"2007-05-10 00:00:00", 0, 13, 0, 0, 0, 0, "2008-06-10 00:00:00"},
      {"2007-05-10 00:00:00", 0, -17, 0, 0, 0, 0, "2005-12-10 00:00:00"},
      {"2007-05-10 06:00:00", 0, 0, 365, 48, 0, 0, "2008-05-11 06:00:00"},
      {"2007-05-10 00:00:00", 0, 0, 0, 0, -1440, 0, "2007-05-09 00:00:00"},
      {"2007-05-10 00:00:00", 0, 0, 0, 0, 0, 86400 * 366, "2008-05-10 00:00:00"},
  };
  for (const Case& c : cases) {
    lowTime t = at(c.start);
    t.add(c.years, c.months, c.days, c.hours, c.minutes, c.seconds);
    EXPECT_STREQ(t.text(), c.expected) << c.start;
  }
}

// Cross-check with the C library: stepping by seconds gives what timegm and
// gmtime_r give for the same moments.
TEST(TimeValues, SecondStepsAgreeWithTheCLibrary) {
  // The fixed seed repeats the same sequence, so a failure can be reproduced.
  std::mt19937 random(11);
  std::uniform_int_distribution<int64_t> moment(-2208988800LL, 4102444800LL);  // 1900 .. 2100
  // Steps reach about 12.7 years either way, enough to cross many leap days, and still fit the
  // 32-bit argument.
  std::uniform_int_distribution<int32_t> step(-400000000, 400000000);
  for (int i = 0; i < 2000; ++i) {
    time_t start = static_cast<time_t>(moment(random));
    int32_t seconds = step(random);
    std::tm a{}, b{};
    gmtime_r(&start, &a);
    lowTime t;
    // std::tm counts years from 1900 and months from 0.
    t.set(a.tm_year + 1900, a.tm_mon + 1, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec);
    t.addSeconds(seconds);
    time_t end = start + seconds;
    gmtime_r(&end, &b);
    lowTime expected;
    expected.set(b.tm_year + 1900, b.tm_mon + 1, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec);
    ASSERT_EQ(std::string(t.text()), std::string(expected.text())) << start << " + " << seconds;
  }
}

// Durations count with plain counters.
TEST(TimeValues, Durations) {
  lowTimeDuration zero;
  EXPECT_STREQ(zero.text(), "0000-00-00 00:00:00");
  lowTimeDuration d;
  d.addSeconds(65);
  EXPECT_STREQ(d.text(), "0000-00-00 00:01:05");
  // Exactly 30 days: the day counter carries only at 31, so it still shows 30.
  d.addSeconds(3600 * 24 * 30);
  EXPECT_STREQ(d.text(), "0000-00-30 00:01:05");
  d.add(0, 0, 1, 0, 0, 0);  // day 31 carries into a month counter
  EXPECT_STREQ(d.text(), "0000-01-00 00:01:05");
  d.add(0, 11, 0, 0, 0, 0);
  EXPECT_STREQ(d.text(), "0001-00-00 00:01:05");
  lowTimeDuration fromSeconds(90);
  EXPECT_STREQ(fromSeconds.text(), "0000-00-00 00:00:90");
  // Adding carries what the constructor left alone: 90 + 1 = 91 seconds become 1 minute 31.
  fromSeconds.addSeconds(1);
  EXPECT_STREQ(fromSeconds.text(), "0000-00-00 00:01:31");
  lowTimeDuration negative;
  negative.addSeconds(-61);  // C division: negative fields
  EXPECT_EQ(negative.minute, -1);
  EXPECT_EQ(negative.second, -1);

  lowTime seconds;  // a time read from a number of seconds is no date
  // All date fields are zero here, so adding must carry without a calendar: 3599 + 2 = 3601
  // seconds, one hour and one second.
  seconds.reset(3599);
  seconds.addSeconds(2);
  EXPECT_STREQ(seconds.text(), "0000-00-00 01:00:01");
}

// A duration's length undoes its carries: whatever fields adding seconds
// leaves, they count back to the seconds added.
TEST(TimeValues, DurationLength) {
  EXPECT_EQ(lowTimeDuration().lengthInSeconds(), 0.0);
  EXPECT_EQ(lowTimeDuration(90).lengthInSeconds(), 90.0);  // a field past its carry counts as it stands
  // The values sit around the carries: 86400 * 31 * 12 + 7 is one counter year and 7 seconds. A
  // double holds every 32-bit integer exactly, so plain equality works.
  for (int32_t seconds : {1, 59, 61, 86399, 86400 * 31, 86400 * 31 * 12 + 7, 2147483647, -61, -2147483647}) {
    lowTimeDuration d;
    d.addSeconds(seconds);
    EXPECT_EQ(d.lengthInSeconds(), seconds) << d.text();
  }
  lowTimeDuration longest;
  longest.set(2147483647, 11, 30, 23, 59, 59);  // the largest fields do not overflow
  // These fields are one second short of 2147483648 years of 12 * 31 days. Near 6.9e16
  // neighbouring doubles lie 8 apart, so that second is lost in rounding and the comparison allows
  // for it.
  EXPECT_DOUBLE_EQ(longest.lengthInSeconds(), 2147483648.0 * 12 * 31 * 86400);
}

TEST(TimeValues, FromTimeAndNow) {
  time_t moment = 1168765500;  // some instant in January 2007
  std::tm local{};
  // Expected fields come from the local time zone as well, so the test holds in whichever zone it
  // runs.
  localtime_r(&moment, &local);
  lowTime t(2000, 1, 1);
  t.fromTime(moment);
  EXPECT_EQ(t.year, local.tm_year + 1900);
  EXPECT_EQ(t.month, local.tm_mon + 1);
  EXPECT_EQ(t.day, local.tm_mday);
  EXPECT_EQ(t.hour, local.tm_hour);
  EXPECT_EQ(t.minute, local.tm_min);
  EXPECT_EQ(t.second, local.tm_sec);

  // Readings before and after enclose the default-made value, so a clock tick in between does no
  // harm.
  time_t before = std::time(nullptr);
  lowTime now;
  time_t after = std::time(nullptr);
  lowTime low, high;
  low.fromTime(before);
  high.fromTime(after);
  EXPECT_FALSE(now < low);
  EXPECT_FALSE(now > high);
}

TEST(TimeValues, DaysInMonth) {
  // Years divisible by 100 are leap years only when 400 divides them too: 1900 is not, 2000 is.
  EXPECT_EQ(lowDaysInMonth(2004, 2), 29);
  EXPECT_EQ(lowDaysInMonth(1900, 2), 28);
  EXPECT_EQ(lowDaysInMonth(2000, 2), 29);
  EXPECT_EQ(lowDaysInMonth(2001, 4), 30);
  EXPECT_EQ(lowDaysInMonth(2001, 12), 31);
  // Months outside 1 to 12 answer 0.
  EXPECT_EQ(lowDaysInMonth(2001, 0), 0);
  EXPECT_EQ(lowDaysInMonth(2001, 13), 0);
}

}  // namespace
