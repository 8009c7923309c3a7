/*
 * Converts between calendar dates and times of day and the millisecond count since 1899-12-30. Day
 * counts use the 400-year Gregorian era, with years starting in March. FromDate and FromTime check
 * every field before building a value. The getters find the day by floor division, so values
 * before the zero date still give a time of day from 0 up to one day.
 */
#include "text/DateTime.h"

namespace faldine {

namespace {

constexpr std::int64_t kMsPerSecond = 1'000;
constexpr std::int64_t kMsPerHour = 3'600'000;

// Days in a 400-year Gregorian cycle, which repeats exactly.
constexpr std::int64_t kDaysPerEra = 146'097;
// Days from 0000-03-01 (start of the proleptic calendar's first era) to 1899-12-30.
constexpr std::int64_t kZeroDateOffset = 693'899;
// ISO day of the zero date (1899-12-30, a Saturday) minus one.
constexpr std::int64_t kZeroDateIsoDayIndex = 5;

// Rounds toward negative infinity: FloorDiv(-1, 400) is -1, where plain C++ division gives 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? quotient - 1 : quotient;
}

std::int64_t FloorMod(std::int64_t a, std::int64_t b) { return a - FloorDiv(a, b) * b; }

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The calendar counts its years from March, so that the leap day ends a year; these
// convert between March-based and January-based month numbers (March = 0).
int MarchBasedMonth(int month) { return month > 2 ? month - 3 : month + 9; }
int JanuaryBasedMonth(int marchBasedMonth) {
  return marchBasedMonth < 10 ? marchBasedMonth + 3 : marchBasedMonth - 9;
}

// Worked example for 1900-01-01: marchYear 1899, era 4, yearOfEra 299, dayOfYear 306, dayOfEra
// 109513; 584388 + 109513 - 693899 = 2.
std::int64_t DaysSinceZeroDate(int year, int month, int day) {
  const std::int64_t marchYear = month > 2 ? year : year - 1;
  const std::int64_t era = FloorDiv(marchYear, 400);
  const std::int64_t yearOfEra = marchYear - era * 400;
  // (153 * m + 2) / 5 counts the days before March-based month m; January (m = 10) gives 306.
  const std::int64_t dayOfYear = (153 * MarchBasedMonth(month) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kZeroDateOffset;
}

CivilDate CivilDateOf(std::int64_t daysSinceZeroDate) {
  const std::int64_t days = daysSinceZeroDate + kZeroDateOffset;
  const std::int64_t era = FloorDiv(days, kDaysPerEra);
  const std::int64_t dayOfEra = days - era * kDaysPerEra;
  // Takes off the leap days counted so far before dividing by 365, so the era's last day, 146096,
  // still gives year 399.
  const std::int64_t yearOfEra =
      (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int marchBasedMonth = static_cast<int>((5 * dayOfYear + 2) / 153);
  const int day = static_cast<int>(dayOfYear - (153 * marchBasedMonth + 2) / 5 + 1);
  const int month = JanuaryBasedMonth(marchBasedMonth);
  const std::int64_t marchYear = yearOfEra + era * 400;
  // January and February close the March-based year, so they belong to the next calendar year.
  return CivilDate{static_cast<int>(month <= 2 ? marchYear + 1 : marchYear), month, day};
}

}  // namespace

std::optional<DateTime> DateTime::FromDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return std::nullopt;
  // DaysInMonth indexes its table by month - 1, so the month must be checked first.
  if (day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  return DateTime(DaysSinceZeroDate(year, month, day) * MsPerDay);
}

std::optional<DateTime> DateTime::FromTime(int hour, int minute, int second, int millisecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  if (second < 0 || second > 59 || millisecond < 0 || millisecond > 999) return std::nullopt;
  return DateTime(hour * kMsPerHour + minute * MsPerMinute + second * kMsPerSecond + millisecond);
}

// Floor division keeps TimeOfDayMs non-negative: -1 ms is day -1 at 86 399 999 ms.
std::int64_t DateTime::Days() const { return FloorDiv(FMilliseconds, MsPerDay); }

CivilDate DateTime::Date() const { return CivilDateOf(Days()); }

int DateTime::Hour() const { return static_cast<int>(TimeOfDayMs() / kMsPerHour); }

int DateTime::Minute() const { return static_cast<int>(TimeOfDayMs() % kMsPerHour / MsPerMinute); }

int DateTime::Second() const {
  return static_cast<int>(TimeOfDayMs() % MsPerMinute / kMsPerSecond);
}

int DateTime::IsoDayOfWeek() const {
  // Day 0 gives FloorMod(5, 7) + 1 = 6, Saturday; day -1 gives 5, Friday.
  return static_cast<int>(FloorMod(Days() + kZeroDateIsoDayIndex, 7)) + 1;
}

}  // namespace faldine
