/*
 * Tests DateTime's mapping between civil dates and a day count whose zero is 30 December 1899, its
 * millisecond value, and the time-of-day parts read back from it. The cases cover the zero day,
 * the leap-year rules, every day of years 1 to 9999 in a round trip, rejected dates and times, and
 * values before zero, which belong to the earlier day.
 */
#include "text/DateTime.h"

#include <gtest/gtest.h>

namespace faldine {

namespace {

// One known date with its day number counted from 30 December 1899 and its ISO weekday, 1 for
// Monday through 7 for Sunday.
struct DateCase {
  CivilDate Date;
  std::int64_t Days;
  int IsoDay;
};

// Day numbers and weekdays around the zero date and the leap rules (1900 and 2100 are
// no leap years, 2000 and 2024 are), and at both ends of the supported years.
const DateCase kDateCases[] = {
    {{1, 1, 1}, -693593, 1},   {{1800, 1, 1}, -36522, 3}, {{1899, 12, 24}, -6, 7},
    {{1899, 12, 29}, -1, 5},   {{1899, 12, 30}, 0, 6},    {{1899, 12, 31}, 1, 7},
    {{1900, 1, 1}, 2, 1},      {{1900, 2, 28}, 60, 3},    {{1900, 3, 1}, 61, 4},
    {{2000, 1, 1}, 36526, 6},  {{2000, 2, 29}, 36585, 2}, {{2000, 3, 1}, 36586, 3},
    {{2024, 2, 29}, 45351, 4}, {{2024, 3, 1}, 45352, 5},  {{2100, 1, 1}, 73051, 5},
    {{2100, 2, 28}, 73109, 7}, {{2100, 3, 1}, 73110, 1},  {{9999, 12, 31}, 2958465, 5},
};

TEST(DateTimeTest, KnownDatesHaveTheirDayNumbersAndWeekdays) {
  for (const DateCase& c : kDateCases) {
    SCOPED_TRACE(testing::Message() << c.Date.Year << '-' << c.Date.Month << '-' << c.Date.Day);
    const std::optional<DateTime> date = DateTime::FromDate(c.Date.Year, c.Date.Month, c.Date.Day);
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->Days(), c.Days);
    // A value made from a date alone has no time part, so its milliseconds are exactly its days
    // times MsPerDay.
    EXPECT_EQ(date->Milliseconds(), c.Days * DateTime::MsPerDay);
    EXPECT_EQ(date->Date(), c.Date);
    EXPECT_EQ(date->IsoDayOfWeek(), c.IsoDay);
  }
}

TEST(DateTimeTest, EveryDayFromYear1To9999RoundTrips) {
  // Every date in the table lies in range, so these dereferences have a value.
  const std::int64_t first = DateTime::FromDate(1, 1, 1)->Days();
  const std::int64_t last = DateTime::FromDate(9999, 12, 31)->Days();
  // Walks all 3,652,059 days, from -693593 to 2958465, so every month length and leap rule is
  // crossed in both directions.
  for (std::int64_t days = first; days <= last; ++days) {
    const CivilDate civil = DateTime::FromMilliseconds(days * DateTime::MsPerDay).Date();
    const std::optional<DateTime> back = DateTime::FromDate(civil.Year, civil.Month, civil.Day);
    ASSERT_TRUE(back.has_value()) << "day " << days;
    ASSERT_EQ(back->Days(), days);
  }
}

TEST(DateTimeTest, ImpossibleDatesAreRejected) {
  // Each breaks one rule: 29 February in a year that is no leap year, a day past the month's end,
  // a zero or too large month or day, or a year outside 1 to 9999.
  const CivilDate impossible[] = {
      {2023, 2, 29}, {1900, 2, 29}, {2100, 2, 29}, {2000, 2, 30}, {2024, 4, 31}, {2024, 1, 0},
      {2024, 1, 32}, {2024, 0, 1},  {2024, 13, 1}, {0, 12, 31},   {10000, 1, 1}, {-1, 1, 1},
  };
  for (const CivilDate& d : impossible) {
    EXPECT_FALSE(DateTime::FromDate(d.Year, d.Month, d.Day).has_value())
        << d.Year << '-' << d.Month << '-' << d.Day;
  }
}

TEST(DateTimeTest, ZeroDateTimeIsSaturday30December1899AtMidnight) {
  // A default-constructed DateTime is the zero value.
  const DateTime zero;
  EXPECT_EQ(zero.Milliseconds(), 0);
  EXPECT_EQ(zero.Date(), (CivilDate{1899, 12, 30}));
  EXPECT_EQ(zero.TimeOfDayMs(), 0);
  EXPECT_EQ(zero.IsoDayOfWeek(), 6);
  EXPECT_EQ(DateTime::FromDate(1899, 12, 30), zero);
}

TEST(DateTimeTest, ValuesBeforeTheZeroDateBelongToTheEarlierDay) {
  // Splitting milliseconds into days rounds toward minus infinity: -1 ms is day -1 with 86,399,999
  // ms into it, not day 0.
  const DateTime lastMillisecond = DateTime::FromMilliseconds(-1);
  EXPECT_EQ(lastMillisecond.Days(), -1);
  EXPECT_EQ(lastMillisecond.Date(), (CivilDate{1899, 12, 29}));
  EXPECT_EQ(lastMillisecond.TimeOfDayMs(), DateTime::MsPerDay - 1);
  EXPECT_EQ(lastMillisecond.Hour(), 23);
  EXPECT_EQ(lastMillisecond.Minute(), 59);
  EXPECT_EQ(lastMillisecond.Second(), 59);
  // DatePart drops the time of day by going down to midnight of that earlier day, not up toward
  // zero.
  EXPECT_EQ(lastMillisecond.DatePart(), DateTime::FromMilliseconds(-DateTime::MsPerDay));

  const DateTime wholeDayBefore = DateTime::FromMilliseconds(-DateTime::MsPerDay);
  EXPECT_EQ(wholeDayBefore.Days(), -1);
  EXPECT_EQ(wholeDayBefore.TimeOfDayMs(), 0);
}

TEST(DateTimeTest, TimePartsAreReadBackFromTheValue) {
  const DateTime time = *DateTime::FromTime(13, 45, 30, 250);
  EXPECT_EQ(time.Days(), 0);
  // 13:45:30.250 is 825 minutes, 49,530 seconds, so 49,530,250 ms after midnight.
  EXPECT_EQ(time.Milliseconds(), ((13 * 60 + 45) * 60 + 30) * 1000 + 250);
  EXPECT_EQ(time.Hour(), 13);
  EXPECT_EQ(time.Minute(), 45);
  EXPECT_EQ(time.Second(), 30);

  // WithTimeOf keeps this value's date and takes the time of day of its argument.
  const DateTime onADate = DateTime::FromDate(2024, 3, 4)->WithTimeOf(time);
  EXPECT_EQ(onADate.Date(), (CivilDate{2024, 3, 4}));
  EXPECT_EQ(onADate.Hour(), 13);
  EXPECT_EQ(onADate.Minute(), 45);
  EXPECT_EQ(onADate.DatePart(), DateTime::FromDate(2024, 3, 4));
}

TEST(DateTimeTest, TimeOfDayLimits) {
  // Seconds and milliseconds may be left out of FromTime, as here.
  EXPECT_EQ(DateTime::FromTime(0, 0)->Milliseconds(), 0);
  EXPECT_EQ(DateTime::FromTime(23, 59, 59, 999)->Milliseconds(), DateTime::MsPerDay - 1);

  struct TimeCase {
    int Hour, Minute, Second, Millisecond;
  };
  // Each case puts exactly one field one step outside its range, above or below.
  const TimeCase outOfRange[] = {{24, 0, 0, 0}, {-1, 0, 0, 0}, {0, 60, 0, 0},   {0, -1, 0, 0},
                                 {0, 0, 60, 0}, {0, 0, -1, 0}, {0, 0, 0, 1000}, {0, 0, 0, -1}};
  for (const TimeCase& t : outOfRange) {
    EXPECT_FALSE(DateTime::FromTime(t.Hour, t.Minute, t.Second, t.Millisecond).has_value())
        << t.Hour << ':' << t.Minute << ':' << t.Second << '.' << t.Millisecond;
  }
}

}  // namespace

}  // namespace faldine
