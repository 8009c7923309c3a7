/*
 * Counts date-times in quarter hours and works on half-open spans of those counts. Each step runs
 * in 64 bits and is checked against the 32-bit range before narrowing, so an overflow raises
 * EConvertError instead of wrapping.
 */
#include "schedule_file/QuarterHours.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "text/ConvertError.h"

namespace faldine {

namespace {

constexpr std::int64_t kMsPerQuarterHour = MinutesPerQuarterHour * DateTime::MsPerMinute;

bool FitsInt32(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

std::int32_t DateTimeToQH(DateTime dateTime) {
  const std::int64_t ms = dateTime.Milliseconds();
  // Whole quarter hours first, so that the scaled value below cannot overflow for any
  // date-time; a count beyond 32 bits cannot come back within them by rounding.
  if (!FitsInt32(ms / kMsPerQuarterHour)) throw EConvertError("Range check error");
  // ms / kMsPerQuarterHour + 1/192, as one fraction over 192 * kMsPerQuarterHour.
  const std::int64_t quarterHours =
      RoundHalfEven(192 * ms + kMsPerQuarterHour, 192 * kMsPerQuarterHour);
  // A time exactly 7.5 minutes past a quarter, ms = kMsPerQuarterHour / 2, gives 97/192, about
  // 0.505, which rounds to 1; without the added 1/192 that tie would round half-even to 0.
  if (!FitsInt32(quarterHours)) throw EConvertError("Range check error");
  return static_cast<std::int32_t>(quarterHours);
}

std::int32_t RelativeQH(DateTime dateTime, std::int32_t startQH) {
  // Subtracting in 64 bits keeps two extreme 32-bit counts from overflowing before the range
  // check.
  const std::int64_t relative = std::int64_t{DateTimeToQH(dateTime)} - startQH;
  if (!FitsInt32(relative)) throw EConvertError("Range check error");
  return static_cast<std::int32_t>(relative);
}

std::int32_t QHSpanLength(TQHSpan span) {
  const std::int64_t length = std::int64_t{span.FinishQH} - span.StartQH;
  // Example: {10, 4} gives 0, and a difference above the 32-bit maximum is clamped to it.
  return length > 0 ? static_cast<std::int32_t>(
                          std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()))
                    : 0;
}

bool IntersectQHSpans(TQHSpan a, TQHSpan b, TQHSpan& intersection) {
  // After the swap `a` starts no later than `b`, so the spans meet exactly when `b` starts before
  // `a` finishes; {0,96} and {90,120} give {90,96}.
  if (b.StartQH < a.StartQH) std::swap(a, b);
  if (b.StartQH < a.FinishQH) {
    intersection = MakeQHSpan(b.StartQH, std::min(a.FinishQH, b.FinishQH));
    return true;
  }
  intersection = EmptyQHSpan;
  return false;
}

bool QHSpansOverlap(TQHSpan a, TQHSpan b) {
  return b.StartQH >= a.StartQH ? b.StartQH < a.FinishQH : a.StartQH < b.FinishQH;
}

THours QHToHours(std::int64_t quarterHours) {
  if (quarterHours < 0 || quarterHours > std::numeric_limits<std::uint16_t>::max()) {
    throw EConvertError("Range check error");
  }
  // Kept as a ratio, so 6 quarter hours is 6/4, exactly 1.5 hours.
  return {quarterHours, QuarterHoursPerHour};
}

std::string FormatHours(THours hours, int decimals, const FormatSettings& settings) {
  return FormatRatio(hours.Count, hours.PerHour, decimals, settings);
}

}  // namespace faldine
