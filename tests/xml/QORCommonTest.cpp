/*
 * Tests the conversions between QOR XML texts and DateTime values, and the comparisons and day
 * arithmetic built on them. Each reader runs through table-driven cases, and faults go through
 * ConvertErrorMessage, which returns the message of the EConvertError raised. Each fault case
 * therefore pins down which check rejects a text first, not only that one does. Date, Time and At
 * build the expected values from DateTime's own factories. Later groups cover the fixed-width date
 * and time fields, the ISO and Sunday-based day numbers, the schedule week's Monday and boundary
 * hour, and the true flag.
 */
#include "xml/QORCommon.h"

#include <gtest/gtest.h>

#include <string>

namespace faldine {

namespace {

// This is returned when nothing is raised, so a case that should fail shows this text in the
// failure output.
constexpr const char* kNoError = "(no error)";

// The message of the EConvertError that `read` raises, or kNoError when it raises none.
template <typename Read>
std::string ConvertErrorMessage(Read read) {
  // Only EConvertError is caught; any other exception escapes and fails the test by itself.
  try {
    read();
  } catch (const EConvertError& error) {
    return error.what();
  }
  return kNoError;
}

// The factories' results are dereferenced without a check, so these helpers are called only with
// valid dates and times.
DateTime Date(int year, int month, int day) { return *DateTime::FromDate(year, month, day); }
DateTime Time(int hour, int minute, int second = 0) {
  return *DateTime::FromTime(hour, minute, second);
}
// The date comes from Date and the time of day from Time, so At(2024, 3, 4, 18, 30) is 18:30 on
// Monday 4 March 2024.
DateTime At(int year, int month, int day, int hour, int minute) {
  return Date(year, month, day).WithTimeOf(Time(hour, minute));
}

struct ReadCase {
  const char* Text;
  DateTime Value;
};

struct FaultCase {
  const char* Text;
  const char* Message;
};

// These four are the messages of the readers' own format, range and character checks; the three
// below come from the underlying conversions, so each fault case tells which stage refused the
// text.
constexpr const char* kTimeFormat = "Incorrect time string format";
constexpr const char* kDateFormat = "Incorrect date string format";
constexpr const char* kDateRange = "Date range error";
constexpr const char* kDateTimeCharacter = "Illegal datetime character";
// The messages of the integer, time and date conversions themselves.
constexpr const char* kNoInteger = "Invalid integer value";
constexpr const char* kNoTime = "Invalid time value";
constexpr const char* kNoDate = "Invalid date value";

// --- Times

TEST(XMLTextToTimeTest, ReadsHoursAndMinutesOnTheZeroDate) {
  // After trimming, the hours come from the first two characters and the minutes from the fourth
  // and fifth, and anything after them is ignored, so "09:30:59" loses its seconds. "+9" reads as
  // the integer 9, and ':', '-' and space all pass as the separator.
  const ReadCase cases[] = {
      {"09:30", Time(9, 30)},    {" 09:30 ", Time(9, 30)}, {"\t09:30\r\n", Time(9, 30)},
      {"09-30", Time(9, 30)},    {"09 30", Time(9, 30)},   {"09:30:59", Time(9, 30)},
      {"09:30xyz", Time(9, 30)}, {"00:00", Time(0, 0)},    {"23:59", Time(23, 59)},
      {"+9:30", Time(9, 30)},
  };
  for (const ReadCase& c : cases) {
    EXPECT_EQ(XMLTextToTime(c.Text), c.Value) << '"' << c.Text << '"';
    // A time alone lies on the zero date: it has no days.
    EXPECT_EQ(XMLTextToTime(c.Text).Days(), 0) << '"' << c.Text << '"';
  }
}

TEST(XMLTextToTimeTest, RaisesOnTheFirstFault) {
  // The messages show the order of the checks: the length and separator first (kTimeFormat), then
  // each two-character field as an integer (kNoInteger), then the ranges of hour and minute
  // (kNoTime). "-1:30" passes as the integer -1, and only the time check refuses it.
  const FaultCase cases[] = {
      {"9:30", kTimeFormat},  // third character is '3'
      {"0930", kTimeFormat},
      {"09.30", kTimeFormat},
      {"", kTimeFormat},
      {"   ", kTimeFormat},
      {"24:00", kNoTime},
      {"09:60", kNoTime},
      {"-1:30", kNoTime},
      {"ab:30", kNoInteger},
      {"09:3x", kNoInteger},
      {" 9:30", kTimeFormat},  // trimmed first: four characters left
      // Characters, not bytes: 'é' is one character, so the third one is ':'.
      {"\xC3\xA9"
       "0:30",
       kNoInteger},
  };
  for (const FaultCase& c : cases) {
    EXPECT_EQ(ConvertErrorMessage([&] { XMLTextToTime(c.Text); }), c.Message)
        << '"' << c.Text << '"';
  }
}

// --- Dates

TEST(XMLTextToDateTest, ReadsDatesWithAnySeparators) {
  // After trimming, the year, month and day come from fixed places in ten characters. The
  // separator places are not checked, so "2024x02y29" reads. The range ends at 2100-01-01
  // inclusive.
  const ReadCase cases[] = {
      {"2024-02-29", Date(2024, 2, 29)}, {"2024/02/29", Date(2024, 2, 29)},
      {"2024x02y29", Date(2024, 2, 29)}, {" 2024-02-29\t", Date(2024, 2, 29)},
      {"2000-02-29", Date(2000, 2, 29)}, {"1900-01-01", Date(1900, 1, 1)},
      {"2100-01-01", Date(2100, 1, 1)},  {"2009-12-31", Date(2009, 12, 31)},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(XMLTextToDate(c.Text), c.Value) << c.Text;
}

TEST(XMLTextToDateTest, RaisesOnTheFirstFault) {
  // The order is length (kDateFormat), then integer fields (kNoInteger), then a real calendar date
  // (kNoDate), then the range 1900-01-01 to 2100-01-01 (kDateRange). 1900 is no leap year, so
  // 1900-02-29 is refused, and 1899-02-30 fails as a date before its year is checked.
  const FaultCase cases[] = {
      {"2023-02-29", kNoDate},
      {"1900-02-29", kNoDate},
      {"2024-13-01", kNoDate},
      {"2024-04-31", kNoDate},
      {"1899-02-30", kNoDate},  // an impossible date before the range check
      {"24-02-29", kDateFormat},
      {"2024-02-29x", kDateFormat},
      {"2024-2-29", kDateFormat},
      {"", kDateFormat},
      {"1899-12-31", kDateRange},
      {"2100-01-02", kDateRange},
      {"0001-01-01", kDateRange},
      {"abcd-02-29", kNoInteger},
      {"2024-0a-29", kNoInteger},
      // Ten characters but eleven bytes: the day 'é' is no integer.
      {"2024-02-2\xC3\xA9", kNoInteger},
  };
  for (const FaultCase& c : cases) {
    EXPECT_EQ(ConvertErrorMessage([&] { XMLTextToDate(c.Text); }), c.Message) << c.Text;
  }
}

// --- Date-times

TEST(XMLTextToDateTimeTest, ReadsDateAndMinutesIgnoringTheRest) {
  // Ten date characters, 'T' or 't', then a time read as XMLTextToTime reads it, with seconds,
  // fractions and zone ignored. A ten-character text is a date alone at midnight. The range
  // applies to the date, so 23:59 on 2100-01-01 passes.
  const ReadCase cases[] = {
      {"2024-02-29T13:45:00", At(2024, 2, 29, 13, 45)},
      {"2024-02-29t13:45", At(2024, 2, 29, 13, 45)},
      {"2024-02-29T13:45Z", At(2024, 2, 29, 13, 45)},
      {" 2024-02-29T13:45 ", At(2024, 2, 29, 13, 45)},
      {"2024-03-04T05:06:59.999+02:00", At(2024, 3, 4, 5, 6)},
      {"2100-01-01T23:59", At(2100, 1, 1, 23, 59)},
      {"2024-02-29", Date(2024, 2, 29)},
      {"2024/02/29", Date(2024, 2, 29)},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(XMLTextToDateTime(c.Text), c.Value) << c.Text;
}

TEST(XMLTextToDateTimeTest, RaisesOnTheFirstFault) {
  // The eleventh character is checked before anything else, and the date before the time's value.
  // The two bytes of 'é' are one character, and it stands where 'T' must.
  const FaultCase cases[] = {
      {"2024-02-29 13:45", kDateTimeCharacter},
      {"2024-02-29\xC3\xA9"
       "13:45",
       kDateTimeCharacter},
      {"2024-02-29X13:45", kDateTimeCharacter},
      {"2024-02-30x13:45", kDateTimeCharacter},  // the 'T' is checked before the date
      {"2024-02-29T1345", kTimeFormat},
      {"2024-02-29T", kTimeFormat},  // 11 to 15 characters leave too few for a time
      {"2024-02-29T13:4", kTimeFormat},
      {"2024-02-29T 9:30", kTimeFormat},
      {"2024-02-30T13:45", kNoDate},
      {"2023-02-29T25:00", kNoDate},  // the date is read before the time
      {"1899-12-31T23:59", kDateRange},
      {"2100-01-02T00:00", kDateRange},
      {"2024-02-29T25:00", kNoTime},
      {"2024-02-29Tab:00", kNoInteger},
      {"24-02-29", kDateFormat},
      {"", kDateFormat},
  };
  for (const FaultCase& c : cases) {
    EXPECT_EQ(ConvertErrorMessage([&] { XMLTextToDateTime(c.Text); }), c.Message) << c.Text;
  }
}

TEST(TryXMLTextToDateTimeTest, GivesTheValueOrFalseAndTheZeroDateTime) {
  // On failure the output becomes the zero DateTime instead of keeping its earlier value, which
  // the date set first shows.
  DateTime value = Date(2024, 1, 1);
  EXPECT_FALSE(TryXMLTextToDateTime("", value));
  EXPECT_EQ(value, DateTime());

  value = Date(2024, 1, 1);
  EXPECT_FALSE(TryXMLTextToDateTime("2024-02-29 13:45", value));
  EXPECT_EQ(value, DateTime());

  EXPECT_TRUE(TryXMLTextToDateTime("2024-02-29T13:45", value));
  EXPECT_EQ(value, At(2024, 2, 29, 13, 45));
}

TEST(TryXMLTextToTimeTest, GivesTheValueOrFalseAndTheZeroDateTime) {
  DateTime value = Date(2024, 1, 1);
  // "24:00" fails on the value and "9:30" on the format, and both leave the zero DateTime.
  EXPECT_FALSE(TryXMLTextToTime("24:00", value));
  EXPECT_EQ(value, DateTime());

  value = Date(2024, 1, 1);
  EXPECT_FALSE(TryXMLTextToTime("9:30", value));
  EXPECT_EQ(value, DateTime());

  EXPECT_TRUE(TryXMLTextToTime(" 07:15 ", value));
  EXPECT_EQ(value, Time(7, 15));
}

// --- Day names

TEST(XMLTextToDayNumTest, GivesTheIsoDayOfEachNameInAnyLetterCase) {
  // ISO numbering: Monday is 1 and Sunday 7, with "hol" as 8.
  const struct {
    const char* Text;
    int Day;
  } cases[] = {{"mon", 1}, {"tue", 2}, {"wed", 3}, {"thu", 4}, {"fri", 5}, {"sat", 6},
               {"sun", 7}, {"hol", 8}, {"SUN", 7}, {"Hol", 8}, {"mOn", 1}};
  for (const auto& c : cases) EXPECT_EQ(XMLTextToDayNum(c.Text), c.Day) << c.Text;
}

TEST(XMLTextToDayNumTest, RaisesForAnythingElseIncludingUntrimmedNames) {
  // Unlike the date readers, this one does not trim, and a digit is no day name.
  for (const char* text : {" mon", "mon ", "monday", "mo", "", "8"}) {
    EXPECT_EQ(ConvertErrorMessage([&] { XMLTextToDayNum(text); }),
              "Concersion error in XMLTextToDayNum")
        << '"' << text << '"';
  }
}

// --- Comparisons

struct CompareCase {
  const char* A;
  const char* B;
  bool Same;
};

TEST(SameTrimmedTextTest, ComparesTrimmedTextsIgnoringAsciiCase) {
  // The texts are trimmed and then compared. Letter case folds only for ASCII, so é and É differ,
  // and the spaces inside a text count.
  const CompareCase cases[] = {
      {"abc", " ABC\t", true}, {"", "", true},       {"", " \n", true},
      {"a", "", false},        {"007", "7", false},  {"\xC3\xA9", "\xC3\x89", false},  // é, É
      {"a b", "A B", true},    {"a b", "ab", false},
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(SameTrimmedText(c.A, c.B), c.Same) << '"' << c.A << "\" \"" << c.B << '"';
    EXPECT_EQ(SameTrimmedText(c.B, c.A), c.Same) << '"' << c.B << "\" \"" << c.A << '"';
  }
}

TEST(SameTextOrNumberTest, MatchesEqualTextsOrEqualIntegers) {
  // Texts that both read as 32-bit integers compare by value, so "007" equals "7", and "+7" and
  // "-007" match "7" and "-7". Other texts compare trimmed, without ASCII letter case.
  // "2147483648" is past the 32-bit range, so the leading zero makes it differ, and empty text is
  // no integer, so it differs from "0".
  const CompareCase cases[] = {
      {" 12 ", "012", true},
      {"", "", true},
      {"x", "", false},
      {"1", "1.0", false},
      {"007", "7", true},
      {"A1", "a1", true},
      {"", "0", false},
      {"-7", "-007", true},
      {"+7", "7", true},
      {"7", "-7", false},
      {"2147483648", "2147483648", true},    // same text
      {"2147483648", "02147483648", false},  // no 32-bit integers
  };
  for (const CompareCase& c : cases) {
    EXPECT_EQ(SameTextOrNumber(c.A, c.B), c.Same) << '"' << c.A << "\" \"" << c.B << '"';
    EXPECT_EQ(SameTextOrNumber(c.B, c.A), c.Same) << '"' << c.B << "\" \"" << c.A << '"';
  }
}

// --- Fixed-width fields

TEST(DateFieldsTest, WriteSixDigitsWithLeadingZeros) {
  // The two-digit year is the year modulo 100, so 1900 and 2000 both write 00.
  const struct {
    DateTime Value;
    const char* MMDDYY;
    const char* YYMMDD;
  } cases[] = {
      {Date(2024, 1, 5), "010524", "240105"},
      {Date(2009, 12, 31), "123109", "091231"},
      {Date(2000, 1, 1), "010100", "000101"},
      {At(2024, 1, 5, 23, 59), "010524", "240105"},  // the time of day does not matter
      {Date(1900, 10, 10), "101000", "001010"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateToMMDDYY(c.Value), c.MMDDYY);
    EXPECT_EQ(DateToYYMMDD(c.Value), c.YYMMDD);
  }
}

TEST(TimeToHHMMTest, WritesHourAndMinuteInFourDigits) {
  // Seconds are dropped, not rounded: 23:59:59 writes 2359.
  EXPECT_EQ(TimeToHHMM(Time(9, 5)), "0905");
  EXPECT_EQ(TimeToHHMM(Time(0, 0)), "0000");
  EXPECT_EQ(TimeToHHMM(Time(23, 59, 59)), "2359");
  EXPECT_EQ(TimeToHHMM(At(2024, 3, 4, 12, 0)), "1200");
}

// --- Day numberings

TEST(WeekdayTest, IsoDayAndWeekdayIndexOfEachDayOfAWeek) {
  // 2024-03-04 is a Monday.
  const int isoDays[] = {1, 2, 3, 4, 5, 6, 7};
  // WeekdayIndex counts from Sunday as 0, while DateToDayOfWeek counts ISO days from Monday as 1.
  // The 18:30 time of day checks that neither numbering shifts in the evening.
  const int weekdayIndexes[] = {1, 2, 3, 4, 5, 6, 0};
  for (int i = 0; i < 7; ++i) {
    const DateTime day = At(2024, 3, 4 + i, 18, 30);
    EXPECT_EQ(DateToDayOfWeek(day), isoDays[i]) << "2024-03-" << 4 + i;
    EXPECT_EQ(WeekdayIndex(day), weekdayIndexes[i]) << "2024-03-" << 4 + i;
  }
}

TEST(WeekdayTest, AnySundayHasWeekdayIndexZero) {
  // The Sundays span 1899 to 2100, including dates before the zero date, so the index is checked
  // on both sides of it.
  for (const DateTime sunday : {Date(1899, 12, 31), Date(1899, 12, 24), Date(2000, 1, 2),
                                Date(2024, 3, 10), Date(2100, 1, 3)}) {
    EXPECT_EQ(WeekdayIndex(sunday), 0);
  }
}

// The index is that of the day lying Days after the given date, ignoring the time of day, and
// negative counts wrap into 0 to 6. For example, -2 from Monday is Saturday, 6, and -8 is Sunday,
// 0.
TEST(WeekdayTest, WeekdayIndexAfterCountsDaysInBothDirections) {
  const DateTime monday = Date(2024, 3, 4);
  const DateTime mondayEvening = At(2024, 3, 4, 23, 59);
  const struct {
    int Days;
    int Index;
  } cases[] = {{0, 1},  {6, 0},  {-1, 0}, {1, 2},    {7, 1},     {-2, 6},
               {-7, 1}, {-8, 0}, {13, 0}, {-700, 1}, {-45355, 6}};  // 45355 days back is the zero
                                                                    // date, a Saturday
  for (const auto& c : cases) {
    EXPECT_EQ(WeekdayIndexAfter(c.Days, monday), c.Index) << c.Days;
    EXPECT_EQ(WeekdayIndexAfter(c.Days, mondayEvening), c.Index) << c.Days;
  }
}

// --- The schedule week

TEST(WeekMondayTest, IsTheStartDateOrTheNextMondayAfterIt) {
  // A Monday keeps its own date, and any other day moves forward to the next Monday, never back.
  // The time of day is dropped.
  const struct {
    DateTime Start;
    DateTime Monday;
  } cases[] = {
      {At(2024, 3, 4, 4, 0), Date(2024, 3, 4)},     // a Monday gives itself
      {At(2024, 3, 4, 0, 0), Date(2024, 3, 4)},     //
      {At(2024, 3, 5, 4, 0), Date(2024, 3, 11)},    // Tuesday
      {At(2024, 3, 6, 4, 0), Date(2024, 3, 11)},    // Wednesday: five days later
      {At(2024, 3, 7, 23, 59), Date(2024, 3, 11)},  // Thursday
      {At(2024, 3, 10, 4, 0), Date(2024, 3, 11)},   // Sunday: the next day
      {At(2024, 2, 28, 4, 0), Date(2024, 3, 4)},    // across a leap day
      {At(2099, 12, 30, 4, 0), Date(2100, 1, 4)},   // across a year
      {DateTime(), Date(1900, 1, 1)},               // the zero date-time, a Saturday
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WeekMonday(c.Start), c.Monday) << DateToYYMMDD(c.Start) << ' ' << TimeToHHMM(c.Start);
  }
  // Wednesday 6 March gives Monday 11 March, which is written 031124.
  EXPECT_EQ(DateToMMDDYY(WeekMonday(At(2024, 3, 6, 4, 0))), "031124");
}

TEST(BoundaryHourTest, IsTheHourOfTheStartWithoutItsMinutes) {
  // The minutes are cut, not rounded, so 4:59 gives 4.
  EXPECT_EQ(BoundaryHour(At(2024, 3, 6, 4, 0)), 4);
  EXPECT_EQ(BoundaryHour(At(2024, 3, 6, 4, 59)), 4);
  EXPECT_EQ(BoundaryHour(At(2024, 3, 6, 0, 0)), 0);
  EXPECT_EQ(BoundaryHour(At(2024, 3, 6, 23, 30)), 23);
  EXPECT_EQ(BoundaryHour(DateTime()), 0);
}

// --- Flags

TEST(IsTrueFlagTest, OnlyTrueInAnyLetterCaseIsTrue) {
  // The text is trimmed and compared with "true", folding only ASCII letter case, so a near match
  // such as "truee" or "t rue" is false.
  const struct {
    const char* Text;
    bool Value;
  } cases[] = {
      {"true", true},   {"TRUE", true},         {"True", true}, {" tRuE\t", true}, {"", false},
      {"false", false}, {"1", false},           {"yes", false}, {"truee", false},  {"tru", false},
      {"t rue", false}, {"\xC5\xA3rue", false},  // a non-ASCII letter never folds
  };
  for (const auto& c : cases) EXPECT_EQ(IsTrueFlag(c.Text), c.Value) << '"' << c.Text << '"';
}

}  // namespace

}  // namespace faldine
