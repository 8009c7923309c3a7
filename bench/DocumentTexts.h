// The texts of values as the generated documents write them: dates, times, flags.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "text/DateTime.h"

namespace faldine::bench {

// A date, time or date-time as the document writes it.
class TimeText {
 public:
  std::string_view View() const { return {FChars.data(), FSize}; }

  // "yyyy-mm-ddThh:nn:00"
  static TimeText DateTimeOf(DateTime value) {
    TimeText text = DateOf(value);
    text.Put('T');
    text.PutTwoDigits(value.Hour());
    text.Put(':');
    text.PutTwoDigits(value.Minute());
    text.Put(':');
    text.PutTwoDigits(0);
    return text;
  }
  // "yyyy-mm-dd"
  static TimeText DateOf(DateTime value) {
    const CivilDate date = value.Date();
    TimeText text;
    text.PutTwoDigits(date.Year / 100);
    text.PutTwoDigits(date.Year % 100);
    text.Put('-');
    text.PutTwoDigits(date.Month);
    text.Put('-');
    text.PutTwoDigits(date.Day);
    return text;
  }
  // "hh:nn" of a minute of the day (past midnight: of the next day).
  static TimeText ClockOf(int minuteOfDay) {
    TimeText text;
    text.PutTwoDigits(minuteOfDay / 60 % 24);
    text.Put(':');
    text.PutTwoDigits(minuteOfDay % 60);
    return text;
  }

 private:
  void Put(char c) { FChars[FSize++] = c; }
  void PutTwoDigits(int value) {
    Put(static_cast<char>('0' + value / 10));
    Put(static_cast<char>('0' + value % 10));
  }

  std::array<char, 20> FChars{};
  std::size_t FSize = 0;
};

inline std::string_view Flag(bool value) { return value ? "true" : "false"; }

// Hours from minutes, in hundredths of an hour (quarter hours come out exact).
inline std::int64_t HundredthsOfHours(int minutes) {
  return static_cast<std::int64_t>(minutes) * 100 / 60;
}

}  // namespace faldine::bench
