// The date-time value: a local date and time of day without zone, held as whole
// milliseconds since 1899-12-30 00:00 (the zero date-time). Integers only, so
// quarter hours, weekdays and day boundaries never drift by a rounding error.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>

namespace faldine {

struct CivilDate {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

class DateTime {
 public:
  static constexpr std::int64_t MsPerMinute = 60'000;
  static constexpr std::int64_t MsPerDay = 86'400'000;

  constexpr DateTime() = default;  // the zero date-time, 1899-12-30 00:00
  static constexpr DateTime FromMilliseconds(std::int64_t ms) { return DateTime(ms); }

  // The date at 00:00; empty when it does not exist (month 13, 30 February, year
  // outside 1..9999).
  static std::optional<DateTime> FromDate(int year, int month, int day);
  // The time of day on the zero date; empty when outside 00:00:00.000 .. 23:59:59.999.
  static std::optional<DateTime> FromTime(int hour, int minute, int second = 0,
                                          int millisecond = 0);

  std::int64_t Milliseconds() const { return FMilliseconds; }
  // Whole days since the zero date-time (rounded down, also before it).
  std::int64_t Days() const;
  // The value at 00:00 of its day.
  DateTime DatePart() const { return DateTime(Days() * MsPerDay); }
  // Milliseconds since 00:00 of its day, 0 .. MsPerDay - 1.
  std::int64_t TimeOfDayMs() const { return FMilliseconds - Days() * MsPerDay; }

  CivilDate Date() const;
  int Hour() const;
  int Minute() const;
  int Second() const;

  // ISO day of the week: Monday 1 .. Sunday 7.
  int IsoDayOfWeek() const;

  DateTime AddDays(std::int64_t days) const { return DateTime(FMilliseconds + days * MsPerDay); }
  DateTime AddMinutes(std::int64_t minutes) const {
    return DateTime(FMilliseconds + minutes * MsPerMinute);
  }
  // This value's date with the time of day of `time`.
  DateTime WithTimeOf(DateTime time) const {
    return DateTime(Days() * MsPerDay + time.TimeOfDayMs());
  }

  friend auto operator<=>(const DateTime&, const DateTime&) = default;

 private:
  constexpr explicit DateTime(std::int64_t ms) : FMilliseconds(ms) {}
  std::int64_t FMilliseconds = 0;
};

}  // namespace faldine
