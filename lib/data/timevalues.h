// Date-time and duration values of results and scripts.
//
// lowTime is a calendar time: six integer fields (year, day, month, hour,
// minute, second, in that record order) and a text buffer that holds its last
// printed form. It is built from the current local time, a text, a C time
// value or fields, prints in three fixed forms and compares field by field.
// Adding to a calendar date carries by the real calendar (month lengths and
// leap years); a value that is not a date (month or day 0, as a number of
// seconds read into a time is) counts with plain counters instead.
//
// lowTimeDuration is the same record read as an amount of time: its fields
// are counters that start at 0 (a duration of n seconds has second = n), and
// adding carries at 60 seconds, 60 minutes, 24 hours, 31 days and 12 months.
#pragma once

#include <cstdint>
#include <ctime>

class lowTime {
 public:
  static constexpr int kTextSize = 256;

  // The current local time.
  lowTime();
  // A date; the time fields are 0.
  lowTime(int32_t year, int32_t month, int32_t day);

  // The local time of a C time value.
  void fromTime(time_t value);
  // Sets the six fields; the text is emptied.
  void set(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);
  // Sets the date fields; the time fields keep their values.
  void setDate(int32_t year, int32_t month, int32_t day);
  // Every field 0, then second = seconds (not normalised).
  void reset(int32_t seconds);
  // 2002-10-20 00:00:00, then the fields read from "YYYY-MM-DD hh:mm:ss" in
  // order until the first that does not match; the rest keep the defaults.
  void parse(const char* text);
  // As parse; a null or empty text sets every field to 0.
  void setText(const char* text);

  // "YYYY-MM-DD hh:mm:ss", written into the value's own text buffer.
  const char* text();
  // "YYYY-MM-DD".
  const char* dateText();
  // "DD-MM-YYYY hh:mm:ss".
  const char* textDMY();

  bool operator<(const lowTime& other) const;
  bool operator>(const lowTime& other) const { return other < *this; }
  bool operator==(const lowTime& other) const;
  bool operator!=(const lowTime& other) const { return !(*this == other); }

  // Adds the amounts (any of them negative): to a calendar date by the
  // calendar, years and months first (the day is kept, or cut to the last day
  // of a shorter month), then days, hours, minutes and seconds; to any other
  // value with the counters of a duration.
  void add(int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes, int32_t seconds);
  void addSeconds(int32_t seconds) { add(0, 0, 0, 0, 0, seconds); }
  // Month 1..12 and day 1..31.
  bool isCalendarDate() const;

  int32_t year = 0;
  int32_t day = 0;
  int32_t month = 0;
  char textBuffer[kTextSize] = {};
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;

 protected:
  struct Zero {};
  explicit lowTime(Zero) {}
  // Carries at 60 s, 60 min, 24 h, 31 days and 12 months, with C division
  // (a negative amount can leave a negative field).
  void addCounters(int64_t years, int64_t months, int64_t days, int64_t hours, int64_t minutes, int64_t seconds);
  void addCalendar(int64_t years, int64_t months, int64_t days, int64_t hours, int64_t minutes, int64_t seconds);
};

class lowTimeDuration : public lowTime {
 public:
  // The zero duration.
  lowTimeDuration() : lowTime(Zero{}) {}
  // A duration of a number of seconds (only the second field is set).
  explicit lowTimeDuration(int32_t seconds) : lowTime(Zero{}) { second = seconds; }

  // Adds with the counters of a duration.
  void add(int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes, int32_t seconds) {
    addCounters(years, months, days, hours, minutes, seconds);
  }
  void addSeconds(int32_t seconds) { add(0, 0, 0, 0, 0, seconds); }

  // The length in seconds, by the same carries as add (a month is 31 days,
  // a year 12 months); fields that were set directly count as they stand.
  double lengthInSeconds() const;
};

// Days in a month of the Gregorian calendar (0 for a month outside 1..12).
int32_t lowDaysInMonth(int64_t year, int32_t month);
