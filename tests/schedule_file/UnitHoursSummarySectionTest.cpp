/*
 * Tests WriteUnitHoursSummarySection through RunSection. Each test builds a schedule with one
 * department, id 7, holding its stations and opening days, and one employee whose shift segments
 * book those stations. It then compares the section's bytes with the comment block plus one line
 * per job code. For each day, a quarter hour counts as unit time when it is on a unit station
 * while that weekday's opening covers it, and as non-unit time otherwise. The cases cover job code
 * order, unit flags, openings, the daily boundary, week limits, quarter rounding, unreadable
 * segments, large totals, regional decimals, an unreadable start and finding the department again.
 */
#include "schedule_file/UnitHoursSummarySection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "SectionTestSupport.h"

namespace faldine {

namespace {

// The fixed block opens the output whenever the start is readable, even when no job code line
// follows.
const std::string kBlock = Lines({
    "",
    "[UnitHoursSummary]",
    "; This section documents the total unit and non-unit hours used per day by each job.",
    "; The boundary time between days is defined in the [DailyBoundaryTime] section.",
    "",
    "; Line format: The job code, followed by unit and non-unit hours values for the",
    "; days Sun, Mon, .. , Fri, Sat.",
    "",
});

// A Sunday, so that day ordinals and relative days agree unless a test says otherwise.
// The section must read it from the document: the start the writer hands over is
// another day.
constexpr std::string_view kSundayStart = "2024-03-03T04:00:00";

// Variable is the station's unit flag; the cases show its text is read ignoring case.
std::string Station(std::string_view id, std::string_view variable = "false") {
  return "<deptstation><id>" + std::string(id) + "</id><variable>" + std::string(variable) +
         "</variable></deptstation>";
}

// No daynum: only the opening's own weekday decides.
std::string DeptDay(std::string_view isOpen, std::string_view open, std::string_view close) {
  return "<deptday><isopen>" + std::string(isOpen) + "</isopen><open>" + std::string(open) +
         "</open><close>" + std::string(close) + "</close></deptday>";
}

// Designated initializers set only what a test needs; the start defaults to the Sunday given in
// the document.
struct Week {
  std::string Start{kSundayStart};
  std::vector<std::string> Stations{};
  std::vector<std::string> Days{};
  std::vector<std::string> Segments{};  // of the department itself
  std::vector<std::string> Memberships{};
};

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (const std::string& part : parts) joined += part;
  return joined;
}

// An employee's membership of department `deptId` with one shift of these segments.
std::string ShiftMembership(std::string_view deptId, const std::vector<std::string>& segments) {
  return Membership(deptId, "<shift>" + Join(segments) + "</shift>");
}

// A schedule whose one department (id 7) has the week's stations and days, and one
// employee with the week's segments in department 7 and its further memberships.
std::string Schedule(const Week& week) {
  // The department is the first scheduledept, the one RunSection's default XPath hands to the
  // section.
  return "<schedule><startdatetime>" + week.Start +
         "</startdatetime><scheduledepts><scheduledept><departmentid>7</departmentid>"
         "<deptstations>" +
         Join(week.Stations) + "</deptstations><deptdays>" + Join(week.Days) +
         "</deptdays></scheduledept></scheduledepts><scheduleemployees><scdemployee>"
         "<employeeshifts>" +
         ShiftMembership("7", week.Segments) + Join(week.Memberships) +
         "</employeeshifts></scdemployee></scheduleemployees></schedule>";
}

std::string UnitHours(const Week& week, const SectionRunSettings& settings = {}) {
  // Uses the default Wednesday start unless the settings say otherwise, so correct ordinals show
  // that the section reads the document's start.
  return RunSection(WriteUnitHoursSummarySection, Schedule(week), settings);
}

// The job code's line: for each day ordinal the "unit,non-unit" pair in `days`, 0.00
// for the others.
std::string HoursLine(std::string_view jobCode, const std::map<int, std::string>& days = {}) {
  std::string line = "\"" + std::string(jobCode) + "\"";
  for (int ordinal = 0; ordinal < 7; ++ordinal) {
    const auto found = days.find(ordinal);
    // Each day adds its unit and non-unit pair, starting with Sunday at ordinal 0.
    line += "," + (found == days.end() ? std::string("0.00,0.00") : found->second);
  }
  return line;
}

TEST(UnitHoursSummarySectionTest, WritesTheCommentBlockThenALinePerJobCode) {
  // A station with no segments still gets a line of fourteen zeros.
  EXPECT_EQ(UnitHours({.Stations = {Station("GRILL", "true")}}),
            kBlock + Lines({R"("GRILL",0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,0.00,)"
                            R"(0.00,0.00,0.00)"}));
  // With no stations only the comment block is written.
  EXPECT_EQ(UnitHours({}), kBlock);
}

TEST(UnitHoursSummarySectionTest, JobCodesInTheOrderIgnoringCaseOnceEach) {
  // Sorted ignoring case, with the blank id left out; grill_2 comes before GRILLA, so '_' ranks
  // below letters in this comparison.
  EXPECT_EQ(UnitHours({.Stations = {Station("GRILLA"), Station("grill_2"), Station("Fries"),
                                    Station(" "), Station("bar")}}),
            kBlock + Lines({HoursLine("bar"), HoursLine("Fries"), HoursLine("grill_2"),
                            HoursLine("GRILLA")}));

  // The first of the ids equal ignoring case gives the spelling and the unit flag.
  const std::string monday = Segment("2024-03-04T10:00", "2024-03-04T16:00", "grill");
  // Monday 10:00–16:00 against an 11:00–23:00 opening gives 5 unit hours (11:00–16:00) and 1
  // non-unit hour when the first Grill is a unit station; the lowercase segment station still
  // matches.
  const std::string mondayOpen = DeptDay("true", "2024-03-04T11:00", "2024-03-04T23:00");
  EXPECT_EQ(UnitHours({.Stations = {Station("Grill", "true"), Station("GRILL", "false")},
                       .Days = {mondayOpen},
                       .Segments = {monday}}),
            kBlock + Lines({HoursLine("Grill", {{1, "5.00,1.00"}})}));
  // With the non-unit spelling first, all 6 hours are non-unit.
  EXPECT_EQ(UnitHours({.Stations = {Station("GRILL", "false"), Station("Grill", "true")},
                       .Days = {mondayOpen},
                       .Segments = {monday}}),
            kBlock + Lines({HoursLine("GRILL", {{1, "0.00,6.00"}})}));
}

TEST(UnitHoursSummarySectionTest, UnitHoursAreOnAUnitStationWhileTheDepartmentIsOpen) {
  struct Case {
    const char* Variable;
    std::string Day;  // Monday's deptday
    const char* Monday;
  };
  const auto open = [](std::string_view isOpen) {
    return DeptDay(isOpen, "2024-03-04T11:00", "2024-03-04T23:00");
  };
  // Each case books Monday 10:00–16:00 on GRILL; unit hours need both the flag and a Monday
  // opening that is open and readable.
  const Case cases[] = {
      {"true", open("true"), "5.00,1.00"},
      {"TRUE", open("true"), "5.00,1.00"},
      {"false", open("true"), "0.00,6.00"},
      {"true", open("false"), "0.00,6.00"},
      // isopen is true in any letter case here.
      {"true", open("TRUE"), "5.00,1.00"},
      {"true", open(" True "), "5.00,1.00"},
      {"true", open("1"), "0.00,6.00"},
      {"true", DeptDay("true", "2024-03-04T11:00", "midnight"), "0.00,6.00"},
      // Open on Tuesday only.
      {"true", DeptDay("true", "2024-03-05T11:00", "2024-03-05T23:00"), "0.00,6.00"},
      // Open until 13:00 on the next day.
      {"true", DeptDay("true", "2024-03-04T12:00", "2024-03-05T13:00"), "4.00,2.00"},
  };
  // Only "true" in some letter case, trimmed, counts as open; "1" does not, and an unreadable
  // close drops the day. An opening that runs to 13:00 the next day covers 12:00–16:00, so 4 unit
  // and 2 non-unit.
  for (const Case& c : cases) {
    EXPECT_EQ(UnitHours({.Stations = {Station("GRILL", c.Variable)},
                         .Days = {c.Day},
                         .Segments = {Segment("2024-03-04T10:00", "2024-03-04T16:00", "GRILL")}}),
              kBlock + Lines({HoursLine("GRILL", {{1, c.Monday}})}))
        << c.Variable << " " << c.Day;
  }
}

// Tuesday 02:00–06:00: 02:00–04:00 falls in Monday's schedule day (ordinal 1) and stays non-unit,
// though Tuesday's hours cover it. In Tuesday's day, 04:00–05:00 is unit under 02:00–05:00 and
// 05:00–06:00 is non-unit. The closed entry leaves that opening in place, as the 1.00 unit hour
// shows.
TEST(UnitHoursSummarySectionTest, OpeningHoursCountForTheWeekdayTheyOpenOn) {
  // Tuesday opens at 02:00, before Tuesday's schedule day begins at 04:00; the later
  // Tuesday entry replaces the earlier one, and an unreadable one changes nothing.
  EXPECT_EQ(UnitHours({.Stations = {Station("GRILL", "true")},
                       .Days = {DeptDay("true", "2024-03-05T11:00", "2024-03-05T23:00"),
                                DeptDay("true", "2024-03-05T02:00", "2024-03-05T05:00"),
                                DeptDay("true", "2024-03-05T04:30", "late"),
                                DeptDay("false", "2024-03-05T00:00", "2024-03-06T00:00")},
                       .Segments = {Segment("2024-03-05T02:00", "2024-03-05T06:00", "GRILL")}}),
            kBlock + Lines({HoursLine("GRILL", {{1, "0.00,2.00"}, {2, "1.00,1.00"}})}));
}

// Each quarter goes to the schedule day it falls in, and the week runs from Sunday 04:00 to the
// next Sunday 04:00.
TEST(UnitHoursSummarySectionTest, DaysAreCutAtTheBoundaryTimeWithinTheWeek) {
  struct Case {
    const char* Start;
    const char* Finish;
    std::map<int, std::string> Days;
  };
  // Tuesday 02:00–06:00 splits 2 and 2 between days 1 and 2. On the first Sunday only 04:00–06:00
  // counts, and on the last only 02:00–04:00, as day 6. A span of weeks fills each day with 24,
  // and Monday 22:00 to Wednesday 05:00 gives 6, 24 and 1. A finish before the start adds nothing,
  // but the line is still written.
  const Case cases[] = {
      {"2024-03-05T02:00", "2024-03-05T06:00", {{1, "0.00,2.00"}, {2, "0.00,2.00"}}},
      // Before the week begins and after it ends nothing counts.
      {"2024-03-03T02:00", "2024-03-03T06:00", {{0, "0.00,2.00"}}},
      {"2024-03-10T02:00", "2024-03-10T06:00", {{6, "0.00,2.00"}}},
      {"2024-03-01T00:00",
       "2024-03-20T00:00",
       {{0, "0.00,24.00"},
        {1, "0.00,24.00"},
        {2, "0.00,24.00"},
        {3, "0.00,24.00"},
        {4, "0.00,24.00"},
        {5, "0.00,24.00"},
        {6, "0.00,24.00"}}},
      {"2024-03-04T22:00",
       "2024-03-06T05:00",
       {{1, "0.00,6.00"}, {2, "0.00,24.00"}, {3, "0.00,1.00"}}},
      // Whole quarter hours: 10:08 counts from 10:15, 12:07 to 12:00.
      {"2024-03-04T10:08", "2024-03-04T12:07", {{1, "0.00,1.75"}}},
      {"2024-03-04T16:00", "2024-03-04T10:00", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        UnitHours({.Stations = {Station("FRY")}, .Segments = {Segment(c.Start, c.Finish, "FRY")}}),
        kBlock + Lines({HoursLine("FRY", c.Days)}))
        << c.Start << " " << c.Finish;
  }
}

// Ordinals are weekdays counted from Sunday as 0, not days since the start. Wednesday gets 3 and
// Thursday 4, with 5 unit hours under its 11:00 opening and 1 non-unit. Saturday gets 6 and Sunday
// 0. The next Tuesday, 2, holds its 4 hours plus the 1 hour before Wednesday's boundary.
TEST(UnitHoursSummarySectionTest, DayOrdinalsFollowTheCalendarFromAWednesdayStart) {
  EXPECT_EQ(UnitHours({.Start = "2024-03-06T04:00",
                       .Stations = {Station("GRILL", "true")},
                       .Days = {DeptDay("true", "2024-03-07T11:00", "2024-03-07T23:00")},
                       .Segments =
                           {
                               Segment("2024-03-06T10:00", "2024-03-06T12:00", "GRILL"),
                               Segment("2024-03-07T10:00", "2024-03-07T16:00", "GRILL"),
                               Segment("2024-03-09T10:00", "2024-03-09T13:00", "GRILL"),
                               Segment("2024-03-10T10:00", "2024-03-10T11:00", "GRILL"),
                               Segment("2024-03-12T10:00", "2024-03-12T14:00", "GRILL"),
                               // Before the boundary: still the week's last schedule day.
                               Segment("2024-03-13T02:00", "2024-03-13T03:00", "GRILL"),
                           }}),
            kBlock + Lines({HoursLine("GRILL", {{0, "0.00,1.00"},
                                                {2, "0.00,5.00"},
                                                {3, "0.00,2.00"},
                                                {4, "5.00,1.00"},
                                                {6, "0.00,3.00"}})}));
}

// Segments count whatever department their membership is in. " grill " matches GRILL once trimmed
// and compared ignoring case, giving 2 + 1 = 3 hours. BAR has no station and is dropped, and FRY
// sorts first.
TEST(UnitHoursSummarySectionTest, EverySegmentOfTheScheduleCountsForItsStation) {
  EXPECT_EQ(UnitHours({.Stations = {Station("GRILL"), Station("FRY")},
                       .Segments = {Segment("2024-03-04T10:00", "2024-03-04T12:00", "GRILL")},
                       .Memberships = {ShiftMembership(
                           "99", {Segment("2024-03-04T12:00", "2024-03-04T13:00", " grill "),
                                  Segment("2024-03-05T12:00", "2024-03-05T13:00", "BAR")})}}),
            kBlock + Lines({HoursLine("FRY"), HoursLine("GRILL", {{1, "0.00,3.00"}})}));
}

// Only the fifth segment counts. A space in place of T, an empty finish, an empty or unknown
// station and a missing segstation each drop their segment, which leaves 2 hours.
TEST(UnitHoursSummarySectionTest, SegmentsThatCannotBeReadAreLeftOut) {
  EXPECT_EQ(UnitHours({.Stations = {Station("GRILL")},
                       .Segments =
                           {
                               Segment("2024-03-04 10:00", "2024-03-04T12:00", "GRILL"),
                               Segment("2024-03-04T10:00", "", "GRILL"),
                               Segment("2024-03-04T10:00", "2024-03-04T12:00", ""),
                               Segment("2024-03-04T10:00", "2024-03-04T12:00", "BAR"),
                               Segment("2024-03-04T10:00", "2024-03-04T12:00", "GRILL"),
                               "<segment><startdt>2024-03-05T10:00</startdt>"
                               "<finishdt>2024-03-05T11:00</finishdt></segment>",
                           }}),
            kBlock + Lines({HoursLine("GRILL", {{1, "0.00,2.00"}})}));
}

// 67200 is above 65535; divided by four quarters it gives 16800.00.
TEST(UnitHoursSummarySectionTest, DayTotalsAreNotLimitedToSixteenBitCounts) {
  // 700 segments of a whole schedule day: 67200 quarter hours on Monday.
  const std::vector<std::string> segments(700,
                                          Segment("2024-03-04T04:00", "2024-03-05T04:00", "GRILL"));
  EXPECT_EQ(UnitHours({.Stations = {Station("GRILL")}, .Segments = segments}),
            kBlock + Lines({HoursLine("GRILL", {{1, "0.00,16800.00"}})}));
}

TEST(UnitHoursSummarySectionTest, HoursUseTheRegionalDecimalSeparator) {
  SectionRunSettings settings;
  settings.Regional.DecimalSeparator = ",";
  EXPECT_EQ(UnitHours({.Stations = {Station("GRILL", "true")},
                       .Days = {DeptDay("true", "2024-03-04T11:00", "2024-03-04T23:00")},
                       .Segments = {Segment("2024-03-04T10:00", "2024-03-04T16:00", "GRILL")}},
                      settings),
            kBlock + Lines({R"("GRILL",0,00,0,00,5,00,1,00,0,00,0,00,0,00,0,00,0,00,0,00,)"
                            R"(0,00,0,00,0,00,0,00)"}));
}

// An unreadable start writes nothing at all, not even the comment block; a date in 1899 is among
// the unreadable ones here.
TEST(UnitHoursSummarySectionTest, NothingAtAllWithoutAReadableStart) {
  for (const char* start : {"", "soon", "2024-03-03 04:00", "1899-12-29T04:00"}) {
    EXPECT_EQ(UnitHours({.Start = start, .Stations = {Station("GRILL")}}), "") << start;
  }
}

// The section matches the department it is handed to a scheduledepts entry by its id text,
// ignoring case, and the first match decides which stations are listed.
TEST(UnitHoursSummarySectionTest, TheDepartmentIsFoundAgainByItsTextIgnoringCase) {
  // Two departments; the section is handed the one `DepartmentXPath` selects.
  const std::string schedule =
      "<schedule><startdatetime>2024-03-03T04:00</startdatetime><scheduledepts>"
      "<scheduledept><departmentid>12</departmentid><deptstations>" +
      Station("TWELVE") +
      "</deptstations></scheduledept>"
      "<scheduledept><departmentid>012</departmentid><deptstations>" +
      Station("ZERO_TWELVE") +
      "</deptstations></scheduledept>"
      "<scheduledept><departmentid>a1</departmentid><deptstations>" +
      Station("LOWER") +
      "</deptstations></scheduledept>"
      "<scheduledept><departmentid>A1</departmentid><deptstations>" +
      Station("UPPER") +
      "</deptstations></scheduledept>"
      "</scheduledepts><otherdepts><scheduledept><departmentid>5</departmentid>"
      "<deptstations>" +
      Station("FIVE") + "</deptstations></scheduledept></otherdepts></schedule>";
  struct Case {
    const char* DepartmentXPath;
    std::string Output;
  };
  // "012" is not taken for "12", since text rather than number is compared. "A1" finds the earlier
  // "a1", so LOWER is listed. A department outside scheduledepts finds no match and nothing is
  // written.
  const Case cases[] = {
      {"scheduledepts/scheduledept[2]", kBlock + Lines({HoursLine("ZERO_TWELVE")})},
      {"scheduledepts/scheduledept[4]", kBlock + Lines({HoursLine("LOWER")})},
      {"otherdepts/scheduledept", ""},
  };
  for (const Case& c : cases) {
    SectionRunSettings settings;
    settings.DepartmentXPath = c.DepartmentXPath;
    EXPECT_EQ(RunSection(WriteUnitHoursSummarySection, schedule, settings), c.Output)
        << c.DepartmentXPath;
  }
}

}  // namespace

}  // namespace faldine
