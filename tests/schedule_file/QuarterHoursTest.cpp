/*
 * Checks the quarter-hour arithmetic: turning a date-time into a signed count of quarter hours
 * from the zero date-time, and counting relative to a start. It also covers measuring and
 * intersecting half-open quarter-hour spans, and turning quarter or minute counts into exact hours
 * that FormatHours writes with a chosen number of decimals and separator. The range tests pin
 * where each conversion raises EConvertError instead of wrapping.
 */
#include "schedule_file/QuarterHours.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "text/ConvertError.h"

namespace faldine {

namespace {

// Milliseconds in one quarter hour, used to build date-times that sit exactly on a whole count of
// quarters.
constexpr std::int64_t kMsPerQuarterHour = 15 * DateTime::MsPerMinute;

DateTime SecondsAfterZero(std::int64_t seconds) {
  return DateTime::FromMilliseconds(seconds * 1000);
}

DateTime At(int year, int month, int day, int minutesIntoDay = 0) {
  return DateTime::FromDate(year, month, day)->AddMinutes(minutesIntoDay);
}

TEST(DateTimeToQHTest, RoundsToTheNearestQuarterHourHalfWayGoingToTheLaterOne) {
  struct Case {
    std::int64_t Seconds;  // after the zero date-time
    std::int32_t QuarterHours;
  };
  // Rounding goes to the nearest quarter, and a tie goes to the later one on both sides of zero.
  // 7:30 after zero gives 1, 7:30 before zero gives 0, and 22:30 before zero gives -1 rather than
  // -2.
  const Case cases[] = {
      {0, 0},         {7 * 60, 0},       {7 * 60 + 30, 1},  {8 * 60, 1},
      {15 * 60, 1},   {22 * 60 + 30, 2}, {37 * 60 + 30, 3}, {52 * 60, 3},
      {-7 * 60, 0},   {-7 * 60 - 30, 0}, {-8 * 60, -1},     {-22 * 60 - 30, -1},
      {-15 * 60, -1}, {86400, 96},       {-86400, -96},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateTimeToQH(SecondsAfterZero(c.Seconds)), c.QuarterHours) << c.Seconds;
  }
}

TEST(DateTimeToQHTest, CountsAcrossTheZeroDateAndOnlyDifferencesMatter) {
  // The first time lies 18 hours (72 quarters) before the zero date-time, and the second lies two
  // days (192 quarters) after it. The rest compare differences: 90 minutes give 6, and going back
  // eight minutes rounds to -1.
  EXPECT_EQ(DateTimeToQH(At(1899, 12, 29, 6 * 60)), -72);
  EXPECT_EQ(DateTimeToQH(At(1900, 1, 1)), 2 * 96);
  const DateTime start = At(2024, 3, 6, 4 * 60);
  EXPECT_EQ(DateTimeToQH(start.AddMinutes(90)) - DateTimeToQH(start), 6);
  EXPECT_EQ(DateTimeToQH(start.AddDays(7)) - DateTimeToQH(start), 672);
  EXPECT_EQ(DateTimeToQH(start.AddMinutes(-8)) - DateTimeToQH(start), -1);
}

TEST(RelativeQHTest, CountsFromTheStartAndRaisesWhenTheDifferenceLeaves32Bits) {
  const DateTime start = At(2024, 3, 6, 4 * 60);
  const std::int32_t startQH = DateTimeToQH(start);
  EXPECT_EQ(RelativeQH(start.AddMinutes(-15), startQH), -1);
  EXPECT_EQ(RelativeQH(start.AddDays(7), startQH), 672);
  // farLate sits at the largest 32-bit count, so subtracting a start of 0 still fits, while
  // subtracting -1 would reach one past the maximum and raises.
  const DateTime farLate =
      DateTime::FromMilliseconds(std::numeric_limits<std::int32_t>::max() * kMsPerQuarterHour);
  EXPECT_EQ(RelativeQH(farLate, 0), std::numeric_limits<std::int32_t>::max());
  EXPECT_THROW(RelativeQH(farLate, -1), EConvertError);
}

TEST(DateTimeToQHTest, RaisesWhenTheCountLeaves32Bits) {
  const std::int64_t lastFitting = std::numeric_limits<std::int32_t>::max() * kMsPerQuarterHour;
  EXPECT_EQ(DateTimeToQH(DateTime::FromMilliseconds(lastFitting)),
            std::numeric_limits<std::int32_t>::max());
  // One quarter past the largest 32-bit count, one below the smallest, and both 64-bit millisecond
  // extremes must raise rather than wrap.
  const std::int64_t tooFar[] = {
      lastFitting + kMsPerQuarterHour,
      (std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1) * kMsPerQuarterHour,
      std::numeric_limits<std::int64_t>::max(),
      std::numeric_limits<std::int64_t>::min(),
  };
  for (const std::int64_t ms : tooFar) {
    EXPECT_THROW(DateTimeToQH(DateTime::FromMilliseconds(ms)), EConvertError) << ms;
  }
}

TEST(QHSpanLengthTest, IsTheDifferenceOrZero) {
  EXPECT_EQ(QHSpanLength(MakeQHSpan(0, 4)), 4);
  EXPECT_EQ(QHSpanLength(MakeQHSpan(-10, -2)), 8);
  EXPECT_EQ(QHSpanLength(MakeQHSpan(4, 4)), 0);
  // A span whose finish is at or before its start has length 0 rather than a negative length.
  EXPECT_EQ(QHSpanLength(MakeQHSpan(5, 3)), 0);
  EXPECT_EQ(QHSpanLength(EmptyQHSpan), 0);
}

// IntersectQHSpans and QHSpansOverlap agree on every pair: spans overlap exactly when they
// have a common part.
TEST(QHSpanIntersectionTest, GivesTheCommonPartInEitherOrder) {
  struct Case {
    TQHSpan A, B;
    bool Overlap;
    TQHSpan Common;
  };
  const Case cases[] = {
      {{0, 10}, {2, 5}, true, {2, 5}},       // containment
      {{2, 5}, {0, 10}, true, {2, 5}},       // swapped
      {{0, 10}, {5, 20}, true, {5, 10}},     // partly
      {{5, 20}, {0, 10}, true, {5, 10}},     // swapped
      {{0, 4}, {0, 2}, true, {0, 2}},        // same start
      {{0, 4}, {3, 4}, true, {3, 4}},        // same finish
      {{0, 4}, {4, 8}, false, EmptyQHSpan},  // touching: half-open spans share nothing
      {{4, 8}, {0, 4}, false, EmptyQHSpan},  // touching, swapped
      {{0, 4}, {6, 8}, false, EmptyQHSpan},  // apart
      {{-8, -2}, {-4, 0}, true, {-4, -2}},   // before the start
  };
  for (const Case& c : cases) {
    // common starts as a non-empty span, so a false result must still overwrite it with
    // EmptyQHSpan.
    TQHSpan common{1, 2};
    EXPECT_EQ(IntersectQHSpans(c.A, c.B, common), c.Overlap) << c.A.StartQH << "," << c.B.StartQH;
    EXPECT_EQ(common, c.Common) << c.A.StartQH << "," << c.B.StartQH;
    EXPECT_EQ(QHSpansOverlap(c.A, c.B), c.Overlap) << c.A.StartQH << "," << c.B.StartQH;
  }
}

TEST(QHToHoursTest, TakesUnsigned16BitCountsOnly) {
  EXPECT_EQ(FormatHours(QHToHours(0), 2, FormatSettings{}), "0.00");
  // 65535 quarters are 65535 / 4 = 16383.75 hours; -1 and 65536 lie outside the unsigned 16-bit
  // range and raise.
  EXPECT_EQ(FormatHours(QHToHours(65535), 2, FormatSettings{}), "16383.75");
  EXPECT_THROW(QHToHours(-1), EConvertError);
  EXPECT_THROW(QHToHours(65536), EConvertError);
}

TEST(FormatHoursTest, WritesExactHoursRoundedHalfAwayFromZero) {
  FormatSettings comma;
  comma.DecimalSeparator = ",";
  struct Case {
    THours Hours;
    int Decimals;
    const FormatSettings& Settings;
    const char* Text;
  };
  // Case holds a reference to its settings, so point and comma must outlive the cases array.
  const FormatSettings point;
  // Hours are kept as a count over a per-hour unit, so 33 minutes are exactly 0.55 and round to
  // 0.6 (and -33 to -0.6). One quarter, 0.25, rounds to 0.3 at one decimal, and 50 minutes,
  // 0.8333..., give 0.83.
  const Case cases[] = {
      {MinutesToHours(50), 2, point, "0.83"},  {MinutesToHours(1), 2, point, "0.02"},
      {MinutesToHours(30), 2, point, "0.50"},  {MinutesToHours(-30), 2, point, "-0.50"},
      {MinutesToHours(-1), 2, point, "-0.02"}, {MinutesToHours(90), 2, comma, "1,50"},
      {MinutesToHours(33), 1, point, "0.6"},   {MinutesToHours(-33), 1, point, "-0.6"},
      {QHToHours(1), 2, point, "0.25"},        {QHToHours(1), 1, point, "0.3"},
      {QHToHours(3), 2, comma, "0,75"},        {QHToHours(4), 2, point, "1.00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatHours(c.Hours, c.Decimals, c.Settings), c.Text)
        << c.Hours.Count << "/" << c.Hours.PerHour;
  }
}

}  // namespace

}  // namespace faldine
