/*
 * Implements calendar times and durations on one record of six fields. Adding to a time takes one
 * of two ways: a value with a plausible month and day is turned into a day number and back,
 * anything else is carried with plain counters, as durations are. The calendar way rests on
 * daysFromCivil and civilFromDays, which are inverses for real dates, and on division that rounds
 * down so that negative amounts borrow correctly.
 */
#include "data/timevalues.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

#include "data/cformat.h"

namespace {

// C++ division rounds towards zero; this one rounds down. For -1 and 86400 it gives -1, and
// floorMod then gives 86399.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int64_t floorMod(int64_t a, int64_t b) {
  return a - floorDiv(a, b) * b;
}

bool isLeapYear(int64_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar; a day
// past the end of its month counts on into the next.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  // Years are counted from March, which puts the leap day at the very end; January and February
  // therefore belong to the year before.
  y -= m <= 2 ? 1 : 0;
  int64_t era = floorDiv(y, 400);
  int64_t yoe = y - era * 400;
  // Five months from March on have 153 days, and the formula spreads the lengths 31, 30, 31, 30,
  // 31. For 1970-01-01 it gives day 306 of year 1969; the era is 4 and doe is 135080, so 584388 +
  // 135080 - 719468 = 0.
  int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct CivilDate {
  int64_t year, month, day;
};

CivilDate civilFromDays(int64_t z) {
  z += 719468;
  int64_t era = floorDiv(z, 146097);
  int64_t doe = z - era * 146097;
  // The terms take out the leap days before dividing by 365. The last one matters on the final day
  // of an era: 146096 - 100 + 4 - 1 = 145999 gives year 399, where 146000 would give 400.
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Here mp counts months from March as 0, so 10 and 11 are January and February, which belong to
  // the next calendar year.
  int64_t mp = (5 * doy + 2) / 153;
  int64_t d = doy - (153 * mp + 2) / 5 + 1;
  int64_t m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

}  // namespace

int32_t lowDaysInMonth(int64_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

lowTime::lowTime() {
  fromTime(std::time(nullptr));
}

lowTime::lowTime(int32_t y, int32_t m, int32_t d) : year(y), day(d), month(m) {}

void lowTime::fromTime(time_t value) {
  std::tm local{};
  localtime_r(&value, &local);
  year = local.tm_year < 1900 ? local.tm_year + 1900 : local.tm_year;
  day = local.tm_mday;
  // The C library counts months from 0.
  month = local.tm_mon + 1;
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
}

void lowTime::set(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s) {
  year = y;
  month = mo;
  day = d;
  hour = h;
  minute = mi;
  second = s;
  textBuffer[0] = '\0';
}

void lowTime::setDate(int32_t y, int32_t mo, int32_t d) {
  year = y;
  month = mo;
  day = d;
  textBuffer[0] = '\0';
}

void lowTime::reset(int32_t seconds) {
  set(0, 0, 0, 0, 0, seconds);
}

void lowTime::parse(const char* text) {
  set(2002, 10, 20, 0, 0, 0);
  // Fields before the first mismatch keep what was read: "2024-05" gives 2024-05-20 00:00:00.
  if (!text || !*text) return;
  // Widths bound every number, so no field can overflow.
  std::sscanf(text, "%4d-%2d-%2d %2d:%2d:%2d", &year, &month, &day, &hour, &minute, &second);
}

void lowTime::setText(const char* text) {
  if (!text || !*text) {
    reset(0);
    return;
  }
  parse(text);
}

// The three printing methods share one buffer, so a pointer from an earlier call shows the text of
// the latest one.
const char* lowTime::text() {
  tr2lFormat(textBuffer, sizeof textBuffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return textBuffer;
}

const char* lowTime::dateText() {
  tr2lFormat(textBuffer, sizeof textBuffer, "%04d-%02d-%02d", year, month, day);
  return textBuffer;
}

const char* lowTime::textDMY() {
  tr2lFormat(textBuffer, sizeof textBuffer, "%02d-%02d-%04d %02d:%02d:%02d", day, month, year, hour, minute, second);
  return textBuffer;
}

// The fields are tied from the largest unit to the smallest; in the record itself day stands
// before month.
bool lowTime::operator<(const lowTime& o) const {
  return std::tie(year, month, day, hour, minute, second) < std::tie(o.year, o.month, o.day, o.hour, o.minute, o.second);
}

bool lowTime::operator==(const lowTime& o) const {
  return std::tie(year, month, day, hour, minute, second) == std::tie(o.year, o.month, o.day, o.hour, o.minute, o.second);
}

// The length of the month is not checked: 31 February passes, and addCalendar counts it on into
// March.
bool lowTime::isCalendarDate() const {
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

void lowTime::add(int32_t years, int32_t months, int32_t days, int32_t hours, int32_t minutes, int32_t seconds) {
  if (isCalendarDate()) {
    addCalendar(years, months, days, hours, minutes, seconds);
  } else {
    addCounters(years, months, days, hours, minutes, seconds);
  }
}

void lowTime::addCounters(int64_t years, int64_t months, int64_t days, int64_t hours, int64_t minutes,
                          int64_t seconds) {
  // Each unit keeps its remainder and hands the quotient on: 50 + 15 seconds leave 5 and carry one
  // minute. Day 30 plus one day becomes day 0 of the next month.
  int64_t s = second + seconds;
  second = static_cast<int32_t>(s % 60);
  int64_t m = minute + s / 60 + minutes;
  minute = static_cast<int32_t>(m % 60);
  int64_t h = hour + m / 60 + hours;
  hour = static_cast<int32_t>(h % 24);
  int64_t d = day + h / 24 + days;
  day = static_cast<int32_t>(d % 31);
  int64_t n = month + d / 31 + months;
  month = static_cast<int32_t>(n % 12);
  year = static_cast<int32_t>(year + n / 12 + years);
}

void lowTime::addCalendar(int64_t years, int64_t months, int64_t days, int64_t hours, int64_t minutes,
                          int64_t seconds) {
  // The clock is summed in 64 bits and may be negative. One second before midnight's 00:00:00
  // gives -1, which becomes a carry of -1 day and 86399 seconds, or 23:59:59.
  int64_t clock = int64_t{hour} * 3600 + int64_t{minute} * 60 + second + hours * 3600 + minutes * 60 + seconds;
  int64_t carryDays = floorDiv(clock, 86400);
  clock = floorMod(clock, 86400);
  hour = static_cast<int32_t>(clock / 3600);
  minute = static_cast<int32_t>(clock / 60 % 60);
  second = static_cast<int32_t>(clock % 60);

  int64_t y = year, m = month, d = day;
  if (years != 0 || months != 0) {
    // Months are counted from 0 for the division: January less one month gives -1, hence December
    // of the year before. The day is cut only after the new month is known, so 2024-01-31 plus one
    // month is 2024-02-29.
    int64_t m0 = (m - 1) + months;
    y += years + floorDiv(m0, 12);
    m = floorMod(m0, 12) + 1;
    d = std::min<int64_t>(d, lowDaysInMonth(y, static_cast<int32_t>(m)));
  }
  CivilDate date = civilFromDays(daysFromCivil(y, m, d) + days + carryDays);
  year = static_cast<int32_t>(date.year);
  month = static_cast<int32_t>(date.month);
  day = static_cast<int32_t>(date.day);
}

double lowTimeDuration::lengthInSeconds() const {
  // Widening the year first makes the whole sum 64-bit; one month counts as 31 * 86400 = 2678400
  // seconds.
  int64_t days = (int64_t{year} * 12 + month) * 31 + day;
  int64_t seconds = ((days * 24 + hour) * 60 + minute) * 60 + second;
  return static_cast<double>(seconds);
}
