// Time in whole quarter hours, as the schedule file's statistics, hours summary and
// projection sections count it: quarter-hour counts of date-times, half-open spans of
// them, and their lengths turned into hours. Integers throughout, so no count drifts by
// a rounding error.
#pragma once

#include <cstdint>
#include <string>

#include "text/DateTime.h"
#include "text/Numbers.h"

namespace faldine {

// The half-open span [StartQH, FinishQH) of quarter hours.
struct TQHSpan {
  std::int32_t StartQH = 0;
  std::int32_t FinishQH = 0;
  friend bool operator==(const TQHSpan&, const TQHSpan&) = default;
};

// The result of an empty intersection.
inline constexpr TQHSpan EmptyQHSpan{-999, -999};

// The schedule week: seven schedule days of 96 quarter hours from the schedule start.
inline constexpr int DaysPerWeek = 7;
inline constexpr std::int32_t QuarterHoursPerDay = 96;
inline constexpr std::int32_t QuarterHoursPerWeek = DaysPerWeek * QuarterHoursPerDay;
inline constexpr std::int64_t QuarterHoursPerHour = 4;
inline constexpr std::int64_t MinutesPerQuarterHour = 15;

// The date-time as quarter hours since the zero date-time, rounded to the nearest
// quarter hour; a time from 7.5 minutes after a quarter hour on goes to the next one
// (1/192 of a quarter hour is added before rounding, ties to even). Only differences
// of such counts mean anything. Raises EConvertError when the count does not fit in
// 32 bits (no valid date-time of the documents comes near).
std::int32_t DateTimeToQH(DateTime dateTime);

// The quarter hours from the schedule start (`startQH`, the DateTimeToQH of the start)
// to the date-time: DateTimeToQH(dateTime) - startQH. Raises EConvertError when that
// does not fit in 32 bits.
std::int32_t RelativeQH(DateTime dateTime, std::int32_t startQH);

constexpr TQHSpan MakeQHSpan(std::int32_t startQH, std::int32_t finishQH) {
  return {startQH, finishQH};
}

// Schedule day `day` (0..6) of the week in quarter hours from the schedule start.
constexpr TQHSpan ScheduleDayWindow(int day) {
  return MakeQHSpan(day * QuarterHoursPerDay, (day + 1) * QuarterHoursPerDay);
}

// FinishQH - StartQH, or 0 for a span that ends before it starts.
std::int32_t QHSpanLength(TQHSpan span);

// The common part of the two spans: true and the part in `intersection`, or false and
// EmptyQHSpan when they have none.
bool IntersectQHSpans(TQHSpan a, TQHSpan b, TQHSpan& intersection);

// Whether the two spans share a quarter hour, judged from the one that starts later.
bool QHSpansOverlap(TQHSpan a, TQHSpan b);

// An exact number of hours: a count of quarter hours or minutes and how many of them
// make an hour. Written with FormatHours, never through binary floating point.
struct THours {
  std::int64_t Count = 0;
  std::int64_t PerHour = 1;
};

// q quarter hours as hours. q is an unsigned 16-bit count: raises EConvertError
// outside 0..65535.
THours QHToHours(std::int64_t quarterHours);

// m minutes as hours.
constexpr THours MinutesToHours(std::int64_t minutes) { return {minutes, 60}; }

// The hours with `decimals` decimals and the decimal separator of `settings`, the last
// place rounded half away from zero ("%.2f").
std::string FormatHours(THours hours, int decimals, const FormatSettings& settings);

}  // namespace faldine
