/*
 * Tests the writers of the [Employees], [EmployeeQualifications], [EmployeeAvailability] and
 * [EmployeeAssignments] sections, along with the time helpers TimeToQuarterHHMM and TextToHHMM.
 * Each test builds schedule XML for department 7 and runs one writer over it with RunSection. It
 * then compares the text against that section's header block followed by the expected data lines.
 * Only memberships whose department id reads as the number 7 produce lines, so "07" and " 007 "
 * count while "8" is skipped. An employee without a positive integer empindex produces no line in
 * any of the four sections.
 */
#include "schedule_file/EmployeeSections.h"

#include <gtest/gtest.h>

#include <string>

#include "SectionTestSupport.h"
#include "schedule_file/JobCodesAndHoursSections.h"
#include "text/ConvertError.h"
#include "xml/QORCommon.h"

namespace faldine {

namespace {

// --- Fixtures: a schedule of department 7 with its name lists and employees.

std::string Schedule(std::string_view employees, std::string_view lists = "") {
  // The single department carries one station, GR, with rating 25. The optional name lists go
  // between the departments and the employees, and no lists are added by default.
  return "<schedule><scheduledepts><scheduledept><departmentid>7</departmentid>"
         "<deptstations><deptstation><id>GR</id><rating>25</rating></deptstation></deptstations>"
         "</scheduledept></scheduledepts>" +
         std::string(lists) + "<scheduleemployees>" + std::string(employees) +
         "</scheduleemployees></schedule>";
}

// Employee 5 ("E5") with these memberships.
std::string Employee5(std::string_view memberships) {
  // Employee index and id are fixed here, so each test's expected lines start with 5,"E5".
  return Employee("<empindex>5</empindex><empid>E5</empid>", memberships);
}

// --- The comment blocks

const std::string kEmployeesBlock = Lines({
    "",
    "[Employees]",
    "; Future versions of this file may extend the definition by appending additional fields",
    "; to each line.",
    "; Format: EmployeeSeq (Key value), EmployeeName, EmployeeID, Badge, SiteQualified, WageAmt "
    "(0=salaried),",
    ";     LabourCat, Team, FullTime, HolPref, MinHours, MaxHours, RStart, REnd",
    "; Times are in HHMM format, -1 indicates not defined. For True/False values: 0=False, "
    "1=True.",
    "",
});

// Like the other header blocks, this is written before any data line, so a section with nothing to
// list yields exactly its block.
const std::string kQualificationsBlock = Lines({
    "",
    "[EmployeeQualifications]",
    "; Format: EmployeeSeq, EmployeeID, Badge, Station, Rating, Restricted",
    "; Trainee status is indicated by a rating of 50",
    "",
});

const std::string kAvailabilityBlock = Lines({
    "",
    "[EmployeeAvailability]",
    "; Schedule week starts 4:00 am of the start day, and continues to 4:00 am a week later",
    "; Format: EmployeeSeq, EmployeeID, Badge, Day, Start, Finish",
    "; Days:  0=Sunday, 1=Monday, ..., 6=Saturday. Times: HHMM format, 0 indicates midnight.",
    "; Start time=end time indicates 24 hours of availability.",
    "",
});

const std::string kAssignmentsBlock = Lines({
    "",
    "[EmployeeAssignments]",
    "; This section lists employee shift assignments",
    "; Format: EmployeeSeq, EmployeeID, Badge, ShiftID, Day, Start, Finish, Station",
    "",
});

// --- [Employees]

TEST(EmployeesSectionTest, WritesOneLinePerMembershipOfTheDepartment) {
  // List positions are counted over non-empty names only and compared ignoring case, taking the
  // first match. FRONT therefore becomes team 1, "minor 1" becomes class 1 and "adult 1" becomes
  // class 0, while the duplicates "front" and "ADULT 1" are never reached.
  const std::string lists =
      "<scheduleteams><team><name>Grill Team</name></team><team><name></name></team>"
      "<team><name>Front</name></team><team><name>front</name></team></scheduleteams>"
      "<schedulelaborclasses><laborclass><name>Adult 1</name></laborclass>"
      "<laborclass><name>Minor 1</name></laborclass><laborclass><name>ADULT 1</name></laborclass>"
      "</schedulelaborclasses>";
  // Bo's membership "8" is skipped, but "7" and " 007 " both match, giving two lines that differ
  // only in badge and qualified flag. "yes" gives 0 because only a case-insensitive "true" gives
  // 1. Employee 6 has no labour class, and team "Back" is unlisted, so both come out as -1.
  const std::string employees =
      Employee(
          "<empindex>3</empindex><schedulename>Ann  Lee</schedulename><empid>E3</empid>"
          "<wage>12.5</wage><laborclass>minor 1</laborclass><team>FRONT</team>"
          "<minhours>10</minhours><maxhours>37.5</maxhours>",
          Membership("07", "<badge>B3</badge><qualified>TRUE</qualified>")) +
      Employee(
          "<empindex>4</empindex><schedulename>Bo</schedulename><empid>E4</empid>"
          "<laborclass>adult 1</laborclass><team>Back</team><maxhours>37.4</maxhours>",
          Membership("8", "<badge>X</badge><qualified>true</qualified>") +
              Membership("7", "<badge>B4a</badge><qualified>yes</qualified>") +
              Membership(" 007 ", "<badge>B4b</badge><qualified>true</qualified>")) +
      Employee("<empindex>6</empindex><team></team>", Membership("7", ""));
  // Ann is full-time (1) because 37.5 is above 37.4, while Bo with exactly 37.4 is not. HolPref is
  // 0 and RStart/REnd are -1 on every line.
  EXPECT_EQ(RunSection(WriteEmployeesSection, Schedule(employees, lists)),
            kEmployeesBlock + Lines({
                                  // Team "Front" is 1: the empty name takes no position.
                                  R"(3,"Ann Lee","E3","B3",1,12.50,1,1,1,0,10.00,37.50,-1,-1)",
                                  // The first of two labour classes equal ignoring case.
                                  R"(4,"Bo","E4","B4a",0,0.00,0,-1,0,0,0.00,37.40,-1,-1)",
                                  R"(4,"Bo","E4","B4b",1,0.00,0,-1,0,0,0.00,37.40,-1,-1)",
                                  R"(6,"","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)",
                              }));
}

TEST(EmployeesSectionTest, FieldsFollowTheEmployeesValues) {
  // One row per field under test, each holding the XML fields and the whole expected data line.
  struct Case {
    const char* Fields;  // besides <empindex>1</empindex>
    const char* Line;
  };
  // Three blanks become two because one pair collapses and the third blank remains, and leading
  // and trailing blanks are trimmed. For the wage, 12.34499 first rounds to 12.3450 and then to
  // 12.35, whereas rounding straight to two places would give 12.34. "1,234.50" reads as no number
  // under the default settings. Full-time is tested on the unrounded value, so 37.40000001 is
  // full-time yet prints 37.40, while 37.400 is not full-time.
  const Case cases[] = {
      // Each pair of blanks in the name becomes one, in one pass.
      {"<schedulename>A  B</schedulename>", R"(1,"A B","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<schedulename>A   B</schedulename>", R"(1,"A  B","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<schedulename>A    B</schedulename>", R"(1,"A  B","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<schedulename>  Ann Lee </schedulename>",
       R"(1,"Ann Lee","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
      // The wage: a currency amount (four places, half to even), written to two places
      // half away from zero; 0 when empty or no number.
      {"<wage></wage>", R"(1,"","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<wage>abc</wage>", R"(1,"","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<wage>1,234.50</wage>", R"(1,"","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<wage>12.5</wage>", R"(1,"","","",0,12.50,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<wage>2.675</wage>", R"(1,"","","",0,2.68,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<wage>12.34567</wage>", R"(1,"","","",0,12.35,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<wage>12.34499</wage>", R"(1,"","","",0,12.35,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<wage>-3.5</wage>", R"(1,"","","",0,-3.50,-1,-1,0,0,0.00,0.00,-1,-1)"},
      // Hours: 0 when empty or no number; full-time above 37.4 hours.
      {"<minhours>7.5</minhours>", R"(1,"","","",0,0.00,-1,-1,0,0,7.50,0.00,-1,-1)"},
      {"<minhours>abc</minhours>", R"(1,"","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
      {"<minhours>2.675</minhours>", R"(1,"","","",0,0.00,-1,-1,0,0,2.68,0.00,-1,-1)"},
      {"<maxhours>37.4</maxhours>", R"(1,"","","",0,0.00,-1,-1,0,0,0.00,37.40,-1,-1)"},
      {"<maxhours>37.5</maxhours>", R"(1,"","","",0,0.00,-1,-1,1,0,0.00,37.50,-1,-1)"},
      {"<maxhours>37.40000001</maxhours>", R"(1,"","","",0,0.00,-1,-1,1,0,0.00,37.40,-1,-1)"},
      {"<maxhours>37.400</maxhours>", R"(1,"","","",0,0.00,-1,-1,0,0,0.00,37.40,-1,-1)"},
      {"<maxhours>-1</maxhours>", R"(1,"","","",0,0.00,-1,-1,0,0,0.00,-1.00,-1,-1)"},
      {"<maxhours>forty</maxhours>", R"(1,"","","",0,0.00,-1,-1,0,0,0.00,0.00,-1,-1)"},
  };
  // Each case gets an empty membership of department 7 so that exactly one line is written, and
  // the failure message shows the fields under test.
  for (const Case& c : cases) {
    const std::string employee =
        Employee("<empindex>1</empindex>" + std::string(c.Fields), Membership("7", ""));
    EXPECT_EQ(RunSection(WriteEmployeesSection, Schedule(employee)),
              kEmployeesBlock + Lines({c.Line}))
        << c.Fields;
  }
}

// [Employees] writes its decimals with the user's separator; [JobCodes] always with '.'.
TEST(EmployeesSectionTest, DecimalsFollowTheRegionalSettings) {
  // A comma decimal separator with a point as thousands separator; the thousands separator does
  // not appear in the output, as 1234,50 shows.
  SectionRunSettings german;
  german.Regional.DecimalSeparator = ",";
  german.Regional.ThousandSeparator = ".";
  // The maximum of 40 hours makes this employee full-time in both runs.
  const std::string schedule =
      Schedule(Employee("<empindex>1</empindex><wage>1234.5</wage><minhours>7.5</minhours>"
                        "<maxhours>40</maxhours>",
                        Membership("7", "")));
  // Each decimal splits into two comma-separated fields.
  EXPECT_EQ(RunSection(WriteEmployeesSection, schedule, german),
            kEmployeesBlock + Lines({R"(1,"","","",0,1234,50,-1,-1,1,0,7,50,40,00,-1,-1)"}));
  // Without settings the same values use '.', keeping each decimal in one field.
  EXPECT_EQ(RunSection(WriteEmployeesSection, schedule),
            kEmployeesBlock + Lines({R"(1,"","","",0,1234.50,-1,-1,1,0,7.50,40.00,-1,-1)"}));
  // The fixture's station rating 25 appears as 2.5 with a point even under the comma settings.
  EXPECT_TRUE(RunSection(WriteJobCodesSection, schedule, german)
                  .ends_with(Lines({R"("GR",1,"G",0,2.5,"")"})));
}

// --- All four sections

TEST(EmployeeSectionsTest, EmployeesWithoutAPositiveEmpIndexAreLeftOut) {
  // This membership holds something for every section (a badge, a station, an availability span
  // and a one-segment shift), so each writer would emit a line if the employee were counted.
  const std::string membership =
      Membership("7", "<badge>B</badge><deptstation><id>GR</id></deptstation>" +
                          Span("deptavail", "2024-03-06T08:00", "2024-03-06T16:00") +
                          "<shift><shiftindex>1</shiftindex>" +
                          Segment("2024-03-06T08:00", "2024-03-06T16:00", "GR") + "</shift>");
  // The index values cover zero, a negative number, text, empty, missing and "1.0". None of them
  // reads as a positive integer, so "1.0" is rejected too.
  std::string employees;
  for (const char* empIndex :
       {"<empindex>0</empindex>", "<empindex>-3</empindex>", "<empindex>abc</empindex>",
        "<empindex></empindex>", "", "<empindex>1.0</empindex>"}) {
    employees += Employee(std::string(empIndex) + "<empid>E</empid>", membership);
  }
  // Pairs each writer with its header so one loop checks all four sections; Block refers to the
  // file-level constants, which outlive the loop.
  struct Section {
    ScheduleSectionFunction Write;
    const std::string& Block;
  };
  const Section sections[] = {
      {WriteEmployeesSection, kEmployeesBlock},
      {WriteEmployeeQualificationsSection, kQualificationsBlock},
      {WriteEmployeeAvailabilitySection, kAvailabilityBlock},
      {WriteEmployeeAssignmentsSection, kAssignmentsBlock},
  };
  for (const Section& section : sections) {
    // Each output must equal the bare header, meaning all six employees were left out.
    EXPECT_EQ(RunSection(section.Write, Schedule(employees)), section.Block);
  }
}

// --- [EmployeeQualifications]

TEST(EmployeeQualificationsSectionTest, WritesEachStationOfTheDepartmentsMemberships) {
  // A station without rtgval, or with one that is not an integer ("abc", 4.5), is written with
  // rating 30 rather than the department's 25. A missing id gives an empty station. Negative
  // ratings such as -2 pass through. Restricted "True" gives 1, while "yes" gives 0.
  const std::string employee = Employee5(
      Membership("07",
                 "<badge>B5</badge><restricted>True</restricted>"
                 "<deptstation><id>GR</id><rtgval>45</rtgval></deptstation>"
                 "<deptstation><id>FR</id></deptstation>"
                 "<deptstation><rtgval>abc</rtgval></deptstation>"
                 "<deptstation><id>TR</id><rtgval>50</rtgval></deptstation>") +
      Membership("8", "<badge>X</badge><deptstation><id>OT</id><rtgval>10</rtgval></deptstation>") +
      Membership("7",
                 "<badge>B5b</badge><restricted>yes</restricted>"
                 "<deptstation><id>GR</id><rtgval>-2</rtgval></deptstation>"
                 "<deptstation><id>FR</id><rtgval>4.5</rtgval></deptstation>"));
  EXPECT_EQ(RunSection(WriteEmployeeQualificationsSection, Schedule(employee)),
            kQualificationsBlock + Lines({
                                       R"(5,"E5","B5","GR",45,1)",
                                       R"(5,"E5","B5","FR",30,1)",
                                       R"(5,"E5","B5","",30,1)",
                                       R"(5,"E5","B5","TR",50,1)",
                                       R"(5,"E5","B5b","GR",-2,0)",
                                       R"(5,"E5","B5b","FR",30,0)",
                                   }));
}

// --- [EmployeeAvailability]

TEST(EmployeeAvailabilitySectionTest, WritesTheStartsWeekdayAndQuarterHourTimes) {
  // The spans test weekday, quarter rounding and rejection. A start with a blank in place of 'T',
  // or an empty finish, gives no line. A start that is only a date counts as midnight. The
  // membership of department 8 is ignored.
  const std::string employee =
      Employee5(Membership("7", "<badge>B5</badge>" +
                                    Span("deptavail", "2024-03-05T01:00", "2024-03-05T09:00") +
                                    Span("deptavail", "2024-03-06T23:55", "2024-03-07T23:55") +
                                    Span("deptavail", "2024-03-08T07:52", "2024-03-08T16:10") +
                                    Span("deptavail", "2024-03-08 07:52", "2024-03-08T16:10") +
                                    Span("deptavail", "2024-03-08T07:52", "") +
                                    Span("deptavail", "2024-03-09", "2024-03-09T07:39")) +
                Membership("8", Span("deptavail", "2024-03-05T01:00", "2024-03-05T09:00")));
  // 07:52 goes down to 0745 and 16:10 goes up to 1615, following the ten-minute rule tested below.
  // The second line's weekday is 3, taken from the start's date before rounding moves it past
  // midnight.
  EXPECT_EQ(RunSection(WriteEmployeeAvailabilitySection, Schedule(employee)),
            kAvailabilityBlock + Lines({
                                     // Tuesday's date, though before the 04:00 boundary.
                                     R"(5,"E5","B5",2,0100,0900)",
                                     // 23:55 rounds to the next day's 0000.
                                     R"(5,"E5","B5",3,0000,0000)",
                                     R"(5,"E5","B5",5,0745,1615)",
                                     R"(5,"E5","B5",6,0000,0730)",
                                 }));
}

// The quarter goes up when the minute within it is 10 or more: 7:40 has 10 past 7:30 and gives
// 0745, while 7:54 has 9 past 7:45 and stays 0745. Rounding 23:55 up wraps to 0, not 2400.
TEST(TimeToQuarterHHMMTest, GoesToTheNextQuarterFromTenMinutesPastOne) {
  struct Case {
    int Hour, Minute;
    int HHMM;
  };
  const Case cases[] = {
      {7, 54, 745}, {7, 55, 800},  {23, 55, 0},    {0, 0, 0},      {7, 39, 730},
      {7, 40, 745}, {12, 9, 1200}, {12, 10, 1215}, {23, 54, 2345},
  };
  for (const Case& c : cases) {
    // Every case shares one date, so only the clock time changes.
    const DateTime at = DateTime::FromDate(2024, 3, 6)->AddMinutes(c.Hour * 60 + c.Minute);
    EXPECT_EQ(TimeToQuarterHHMM(at), c.HHMM) << c.Hour << ":" << c.Minute;
  }
}

// --- [EmployeeAssignments]

TEST(EmployeeAssignmentsSectionTest, WritesSegmentTimesAsTheTextHasThem) {
  // Segment times are not rounded to quarters. A start with a blank or a finish with a one-digit
  // hour drops just that segment. The shift index "x1" drops the whole shift. The index -4 is kept
  // as written, and its segment crossing midnight prints 2200 to 0200 on Sunday's day 0.
  const std::string employee = Employee5(
      Membership("7", "<badge>B5</badge><shift><shiftindex>11</shiftindex>" +
                          Segment("2024-03-05T07:52", "2024-03-05T11:08", "GR") +
                          Segment("2024-03-06", "2024-03-06T10:00", "FR") +
                          Segment("2024-03-06t08:00", "2024-03-06T23:59:59", "") +
                          Segment("2024-03-06 08:00", "2024-03-06T10:00", "bad start") +
                          Segment("2024-03-07T09:00", "2024-03-07T9:30", "bad finish") +
                          Segment("2024-03-07T08:00", "2024-03-07", "") +
                          "</shift><shift><shiftindex>x1</shiftindex>" +
                          Segment("2024-03-07T08:00", "2024-03-07T10:00", "bad shift") +
                          "</shift><shift><shiftindex>-4</shiftindex>" +
                          Segment("2024-03-10T22:00", "2024-03-11T02:00", "GR") + "</shift>") +
      Membership("8", "<shift><shiftindex>1</shiftindex>" +
                          Segment("2024-03-07T08:00", "2024-03-07T10:00", "OT") + "</shift>"));
  // The lower-case 't' start still counts as day 3 even though its time reads as 0000. The ":59"
  // seconds of 23:59:59 are dropped.
  EXPECT_EQ(RunSection(WriteEmployeeAssignmentsSection, Schedule(employee)),
            kAssignmentsBlock + Lines({
                                    R"(5,"E5","B5",11,2,0752,1108,"GR")",
                                    // A date alone, or a lower-case 't': no time in the text.
                                    R"(5,"E5","B5",11,3,0000,1000,"FR")",
                                    R"(5,"E5","B5",11,3,0000,2359,"")",
                                    R"(5,"E5","B5",11,4,0800,0000,"")",
                                    R"(5,"E5","B5",-4,0,2200,0200,"GR")",
                                }));
}

// Without a capital 'T' the result is 0 rather than an error. After the first 'T' the text needs
// two digits, a colon and two more digits, and anything after that, such as seconds, is ignored.
// No range check applies, so 24:00 gives 2400.
TEST(TextToHHMMTest, ReadsTheTimeAfterTheFirstCapitalT) {
  struct Case {
    const char* Text;
    int HHMM;
  };
  const Case cases[] = {
      {"2024-03-05T07:52", 752}, {"xT07:52", 752},           {"T23:59:59", 2359},
      {"2024-03-05T00:00", 0},   {"2024-03-05", 0},          {"", 0},
      {"2024-03-05t07:52", 0},   {"2024-03-05T24:00", 2400},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToHHMM(c.Text), c.HHMM) << c.Text;
  // "TxT07:52" fails because only the first 'T' is used and 'x' follows it. "T07:5x" fails on the
  // non-digit in the minutes.
  for (const char* invalid : {"T7:52", "T07:5", "T07", "T", "Tab:cd", "T+7:52", "T 7:52",
                              "TxT07:52", "2024-03-05T07:5x"}) {
    EXPECT_THROW(TextToHHMM(invalid), EConvertError) << invalid;
  }
}

}  // namespace

}  // namespace faldine
