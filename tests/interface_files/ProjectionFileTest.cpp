/*
 * Checks WriteProjectionFile, which appends one line per department to PROJ.DTX in the export
 * directory. The line holds "C", the department and the week's Monday as month, day and year,
 * then, Monday first, each day's summed sales as a whole number and its scheduled labour as hours
 * with two decimals. The helpers build schedule XML as text: scheduledept elements carry
 * scdprojhour sales, and scdemployee elements carry shifts as ranges of quarter-hour indexes. The
 * fixture writes that text to a temporary file, loads it into a TXmlDocument, calls the writer and
 * reads the file back, while the logger collects its messages in FLog.
 */
#include "interface_files/ProjectionFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "files/AnsiTextFile.h"
#include "xml/InputDocument.h"

namespace faldine {

namespace {

// --- Building the current week's schedule

std::string Element(const std::string& name, const std::string& text) {
  // Text is put in as it stands, without escaping, so callers nest elements by passing markup.
  return "<" + name + ">" + text + "</" + name + ">";
}

// One projection hour starting at `dateTime` with these sales.
std::string HourXml(const std::string& dateTime, const std::string& sales) {
  return Element("scdprojhour", Element("datetime", dateTime) + Element("sales", sales));
}

// A scheduledept with this departmentid element (or none) and these projection hours.
std::string DeptXml(const std::string& deptIdElement, const std::string& hours = "") {
  return Element("scheduledept", deptIdElement + Element("deptprojection", hours));
}

std::string ShiftXml(const std::string& qhStart, const std::string& qhFinish) {
  return Element("shift", Element("qhstart", qhStart) + Element("qhfinish", qhFinish));
}

// Shifts that add `quarters` quarter hours to day slot `slot`.
std::string ShiftsInSlot(int slot, int quarters) {
  // Each day slot has 96 quarter hours, so slot s starts at quarter s * 96, and quarters beyond 96
  // become further shifts over the same start. For slot 0 and 170 quarters that gives 0 to 95 and
  // 0 to 73, and both count: 96 + 74 = 170, or 42.50 hours.
  std::string shifts;
  for (int done = 0; done < quarters; done += 96) {
    const int first = slot * 96;
    const int length = std::min(96, quarters - done);
    shifts += ShiftXml(std::to_string(first), std::to_string(first + length - 1));
  }
  return shifts;
}

// An employee's membership with this deptid element (or none) and these shifts.
std::string EmployeeXml(const std::string& deptIdElement, const std::string& shifts) {
  return Element("scdemployee",
                 Element("employeeshifts", Element("empdept", deptIdElement + shifts)));
}

// Defaults to a current week starting on Monday 2024-03-04 at 04:00.
struct Week {
  std::string StartElement = "<startdatetime>2024-03-04T04:00:00</startdatetime>";
  std::string Depts;
  std::string Employees;
  std::string WeekType = "current";
};

std::string ScheduleXml(const Week& week) {
  return "<schedule weektype=\"" + week.WeekType + "\">" + week.StartElement +
         Element("scheduledepts", week.Depts) + Element("scheduleemployees", week.Employees) +
         "</schedule>";
}

// A week whose department 12 has these projection hours and these shifts.
Week DeptWeek(const std::string& hours, const std::string& shifts = "") {
  Week week;
  week.Depts = DeptXml("<departmentid>12</departmentid>", hours);
  week.Employees = EmployeeXml("<deptid>12</deptid>", shifts);
  return week;
}

// The line of department 12 in the week of 2024-03-04 with these seven sales and hours.
std::string LineOf12(const std::string& days) { return "\"C\",12,030424," + days + "\r\n"; }
// Seven days of zero sales and 0.00 hours, the days part for LineOf12, whose 030424 is 2024-03-04
// as month, day and two-digit year, with CRLF ending each line.
const std::string kNothingOnAnyDay = "0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00";

class ProjectionFileTest : public ::testing::Test {
 protected:
  // The logger appends its messages to FLog, which most tests compare in full.
  ProjectionFileTest() { FLogger.SetLogList(&FLog); }

  // Loads a document with these schedules and writes the projection line of `deptId`.
  bool Write(const std::string& schedules, const std::string& deptId = "12") {
    Load(schedules);
    return WriteProjectionFile(deptId, FLogger, Directory(), FDocument);
  }

  void Load(const std::string& schedules) {
    WriteBytes(FDir.File("data.xml"), "<qorxmlexport>" + schedules + "</qorxmlexport>");
    // An ASSERT in a void helper returns from Load only, so Write still runs the writer on
    // whatever the document holds.
    ASSERT_TRUE(FDocument.Load(FDir.File("data.xml")));
  }

  std::string Directory() const { return FDir.Path().string(); }
  std::string Output() const { return ReadBytes(FDir.File("PROJ.DTX")); }
  std::string ExportingLine() const {
    return "Exporting PROJ.DTX - Dept: 12, Export path: " + Directory();
  }

  TempDir FDir;
  TXmlDocument FDocument;
  TImportLogger FLogger;
  std::vector<std::string> FLog;
};

TEST_F(ProjectionFileTest, WritesOneLineWithEachDaysSalesAndHoursMondayFirst) {
  // Sales are written as whole numbers, so 1498.2 becomes 1498, and quarters as hours: 170 / 4 =
  // 42.50. Day 6 is the 10th, written without the leading zero.
  const char* const sales[] = {"1523.00", "1610", "1498.2", "1702", "2210", "2534", "1875"};
  const int quarters[] = {170, 181, 160, 191, 244, 266, 209};
  std::string hours;
  std::string shifts;
  for (int day = 0; day < 7; ++day) {
    hours += HourXml(
        "2024-03-" + std::string(day < 6 ? "0" : "") + std::to_string(4 + day) + "T12:00:00",
        sales[day]);
    shifts += ShiftsInSlot(day, quarters[day]);
  }
  EXPECT_TRUE(Write(ScheduleXml(DeptWeek(hours, shifts))));
  EXPECT_EQ(Output(),
            "\"C\",12,030424,1523,42.50,1610,45.25,1498,40.00,1702,47.75,2210,61.00,2534,66.50,"
            "1875,52.25\r\n");
  EXPECT_EQ(FLog, std::vector<std::string>{ExportingLine()});
}

// The business day starts at 04:00. So 03:00 on Tuesday counts for Monday and 04:00 for Tuesday,
// while midnight on Monday lands in the seventh, Sunday, field: days are chosen by weekday.
TEST_F(ProjectionFileTest, SalesOfTheFirstFourHoursCountForTheDayBefore) {
  const std::string hours = HourXml("2024-03-05T03:00", "100.00") +
                            HourXml("2024-03-05T04:00", "7") +
                            HourXml("2024-03-04T00:00", "5");  // a Sunday's sales
  EXPECT_TRUE(Write(ScheduleXml(DeptWeek(hours))));
  EXPECT_EQ(Output(), LineOf12("100,0.00,7,0.00,0,0.00,0,0.00,0,0.00,0,0.00,5,0.00"));
}

TEST_F(ProjectionFileTest, DailySalesAreDoubleSumsRoundedHalfToEven) {
  // Twenty hours of Monday whose decimal sum is 3702.50; summed as doubles in document
  // order they give 3702.5000000000005, which rounds up.
  const char* const monday[] = {"70.57",  "234.93", "69.53",  "252.83", "117.48",
                                "212.66", "272.95", "224.23", "190.11", "152.93",
                                "202.56", "241.87", "198.49", "168.48", "148.22",
                                "131.40", "108.90", "279.04", "129.98", "295.34"};
  std::string hours;
  for (int hour = 0; hour < 20; ++hour) {
    hours += HourXml("2024-03-04T" + std::to_string(10 + hour / 2) + ":00", monday[hour]);
  }
  // Lone halves go to the even integer: 1234.5 gives 1234, 1235.5 gives 1236 and 0.5 gives 0,
  // while 0.5000001 lies above the half and gives 1.
  hours += HourXml("2024-03-05T12:00", "1234.5") + HourXml("2024-03-06T12:00", "1235.5") +
           HourXml("2024-03-07T12:00", "0.5") + HourXml("2024-03-08T12:00", "0.5000001");
  EXPECT_TRUE(Write(ScheduleXml(DeptWeek(hours))));
  EXPECT_EQ(Output(), LineOf12("3703,0.00,1234,0.00,1236,0.00,0,0.00,1,0.00,0,0.00,0,0.00"));
}

TEST_F(ProjectionFileTest, SalesThatCannotBeUsedAreCountedAndTheRestWritten) {
  // 10 + 2.5 = 12.5 rounds to the even 12. Zero, negative and empty sales and a missing sales
  // element are skipped without an error. The five errors are abc, the thousands separator, the
  // blank date separator, the empty date and the missing date. Blanks around a number are
  // accepted.
  const std::string hours =
      HourXml("2024-03-04T12:00", "10") + HourXml("2024-03-04T13:00", "0") +  // passed over
      HourXml("2024-03-04T14:00", "-12.5") +                                  // passed over
      HourXml("2024-03-04T15:00", "") +                                       // passed over
      Element("scdprojhour", Element("datetime", "2024-03-04T16:00")) +       // no sales
      HourXml("2024-03-04T17:00", "abc") +                                    // error
      HourXml("2024-03-04T18:00", "1,000") +                                  // error
      HourXml("2024-03-04 19:00", "5") +                                      // error
      HourXml("", "5") +                                                      // error
      Element("scdprojhour", Element("sales", "5")) +                         // error
      HourXml("2024-03-04T20:00", " 2.5 ");
  EXPECT_TRUE(Write(ScheduleXml(DeptWeek(hours))));
  EXPECT_EQ(Output(), LineOf12("12,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00"));
  EXPECT_EQ(FLog, (std::vector<std::string>{ExportingLine(),
                                            "5 errors encountered defining projected sales"}));
}

TEST_F(ProjectionFileTest, AbsurdSalesStayDefined) {
  const std::string tenTo300 = "1" + std::string(300, '0');
  const std::string nearTheLargestDouble = "17" + std::string(307, '0');
  // 1e5 is no plain number and counts as an error, like the 400 nines, so Tuesday and Wednesday
  // stay 0. Thursday keeps its first value, since the second would overflow the sum and is the
  // third error.
  const std::string hours =
      HourXml("2024-03-04T12:00", tenTo300) + HourXml("2024-03-05T12:00", "1e5") +
      HourXml("2024-03-06T12:00", std::string(400, '9')) +  // too large for a double: error
      HourXml("2024-03-07T12:00", nearTheLargestDouble) +
      HourXml("2024-03-07T13:00", nearTheLargestDouble);  // the day's sum would overflow: error
  EXPECT_TRUE(Write(ScheduleXml(DeptWeek(hours))));
  // Written in full, as the nearest doubles hold them.
  const std::string monday =
      "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371"
      "3750804478640437044438328838781769425232353604305756447921847867069828483872009265758037"
      "3783023379478809005936895323497079994508111903896764088007465274278014249457925878882005"
      "6842838115669472196386865459400540160";
  const std::string thursday =
      "1699999999999999938830795788659981743333460743040758745027731191935377291781605658643300"
      "9178758470798857226246798318891916991610559335717426836996206247363529647463651566046493"
      "5663040684957844303524367815028553272712298986386310828644513212353921123253311675499856"
      "875650512437415429217994623324794855339589632";
  // A defined double is written with all its integer digits, never in exponent form.
  ASSERT_EQ(monday.size(), 301u);
  ASSERT_EQ(thursday.size(), 309u);
  EXPECT_EQ(Output(),
            LineOf12(monday + ",0.00,0,0.00,0,0.00," + thursday + ",0.00,0,0.00,0,0.00,0,0.00"));
  EXPECT_EQ(FLog.back(), "3 errors encountered defining projected sales");
}

TEST_F(ProjectionFileTest, AShiftCountsItsQuarterHoursFromQhstartToQhfinish) {
  // Quarter q goes to slot q / 96 and counts 0.25 hours. So 8 to 39 is 32 quarters, 8.00, and 90
  // to 101 gives 6 quarters to slot 0 and 6 to slot 1. In the wide ranges, slot 0 gets quarters
  // -95 to 95, that is 191 quarters or 47.75, and every other slot its 96.
  const struct {
    const char* QhStart;
    const char* QhFinish;
    const char* Days;
  } cases[] = {
      {"8", "39", "8.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00"},
      {"90", "101", "1.50,0,1.50,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00"},
      {"101", "90", "0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00"},  // nothing, no error
      {"5", "5", "0.25,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00"},
      {"660", "700", "0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,3.00"},  // past slot 6: dropped
      // Index / 96 truncates toward zero: the 95 quarters before the start go to slot 0.
      {"-100", "-1", "23.75,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00"},
      {"-2000000000", "2000000000", "47.75,0,24.00,0,24.00,0,24.00,0,24.00,0,24.00,0,24.00"},
      {"-2147483648", "2147483647", "47.75,0,24.00,0,24.00,0,24.00,0,24.00,0,24.00,0,24.00"},
  };
  for (const auto& c : cases) {
    // Each case gets its own directory, so its file holds one line even though the writer appends.
    TempDir directory;
    Load(ScheduleXml(DeptWeek("", ShiftXml(c.QhStart, c.QhFinish))));
    EXPECT_TRUE(WriteProjectionFile("12", FLogger, directory.Path().string(), FDocument));
    EXPECT_EQ(ReadBytes(directory.File("PROJ.DTX")), LineOf12(std::string("0,") + c.Days))
        << c.QhStart << ".." << c.QhFinish;
  }
  EXPECT_EQ(FLog.size(), std::size(cases));  // one "Exporting" line each, no errors
}

TEST_F(ProjectionFileTest, LabourMatchesTheDeptidAsTextIgnoringCaseOnly) {
  // The sales of departmentid 007 are counted for department 7, while labour matches the deptid
  // text only. So 007 and " 7" are passed over, and only the 8 quarters of "7" give 2.00. For abc
  // case is ignored in both, giving sales 8 and 1.00 hours on Tuesday.
  Week week;
  week.Depts = DeptXml("<departmentid>007</departmentid>", HourXml("2024-03-04T12:00", "9")) +
               DeptXml("<departmentid>ABC</departmentid>", HourXml("2024-03-04T12:00", "8"));
  week.Employees = EmployeeXml("<deptid>007</deptid>", ShiftsInSlot(0, 4)) +
                   EmployeeXml("<deptid>7</deptid>", ShiftsInSlot(0, 8)) +
                   EmployeeXml("<deptid> 7</deptid>", ShiftsInSlot(0, 16)) +
                   EmployeeXml("<deptid>ABC</deptid>", ShiftsInSlot(1, 4));
  EXPECT_TRUE(Write(ScheduleXml(week), "7"));
  EXPECT_TRUE(Write(ScheduleXml(week), "abc"));
  EXPECT_EQ(Output(),
            "\"C\",7,030424,9,2.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00\r\n"
            "\"C\",abc,030424,8,0.00,0,1.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00\r\n");
}

TEST_F(ProjectionFileTest, ShiftsThatCannotBeUsedAreCountedAndTheRestWritten) {
  // Slot 0's four quarters give 1.00. The qhstart values 1.5, x and empty and the missing qhfinish
  // make four errors, and the two shifts of the employee without a deptid add two more, six in
  // all.
  Week week = DeptWeek("", ShiftsInSlot(0, 4) + ShiftXml("1.5", "8") + ShiftXml("x", "8") +
                               ShiftXml("", "8") + Element("shift", Element("qhstart", "1")));
  // No deptid: an error for each of its shifts, whatever department they are for.
  week.Employees += EmployeeXml("", ShiftsInSlot(0, 4) + ShiftsInSlot(1, 4));
  EXPECT_TRUE(Write(ScheduleXml(week)));
  EXPECT_EQ(Output(), LineOf12("0,1.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00"));
  EXPECT_EQ(FLog, (std::vector<std::string>{ExportingLine(),
                                            "; 6 errors encountered defining projected labour"}));
}

// Slot 0 is the start day, Thursday, so slot 4 lands on Monday (2.00), slot 6 on Wednesday (3.00)
// and slot 0 on Thursday (1.00). The line still runs Monday first, and its date is the following
// Monday, 031124.
TEST_F(ProjectionFileTest, TheDaySlotsFollowTheScheduleStart) {
  Week week = DeptWeek("", ShiftsInSlot(0, 4) + ShiftsInSlot(4, 8) + ShiftsInSlot(6, 12));
  week.StartElement = "<startdatetime>2024-03-07T04:00</startdatetime>";  // a Thursday
  EXPECT_TRUE(Write(ScheduleXml(week)));
  EXPECT_EQ(Output(), "\"C\",12,031124,0,2.00,0,0.00,0,3.00,0,1.00,0,0.00,0,0.00,0,0.00\r\n");
}

// The previous week is passed over, and of the two current weeks only the first gives its sales of
// 1.
TEST_F(ProjectionFileTest, OnlyTheFirstCurrentScheduleCounts) {
  Week previous = DeptWeek(HourXml("2024-02-26T12:00", "3"));
  previous.WeekType = "previous";
  const std::string schedules = ScheduleXml(previous) +
                                ScheduleXml(DeptWeek(HourXml("2024-03-04T12:00", "1"))) +
                                ScheduleXml(DeptWeek(HourXml("2024-03-04T12:00", "2")));
  EXPECT_TRUE(Write(schedules));
  EXPECT_EQ(Output(), LineOf12("1,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00"));
}

// The first scheduledept lacks a departmentid, and that error stops the search. So department 12's
// sales of 2 are never read and every day stays zero.
TEST_F(ProjectionFileTest, ADepartmentWithoutIdentifierEndsTheSalesSearchWithAnError) {
  Week week;
  week.Depts = DeptXml("", HourXml("2024-03-04T12:00", "1")) +
               DeptXml("<departmentid>12</departmentid>", HourXml("2024-03-04T12:00", "2"));
  EXPECT_TRUE(Write(ScheduleXml(week)));
  EXPECT_EQ(Output(), LineOf12(kNothingOnAnyDay));
  EXPECT_EQ(FLog.back(), "1 errors encountered defining projected sales");
}

TEST_F(ProjectionFileTest, WithoutTheDepartmentsDataTheFileIsNotTouched) {
  Week previous = DeptWeek("");
  previous.WeekType = "previous";
  Week otherDept;
  otherDept.Depts = DeptXml("<departmentid>13</departmentid>");
  otherDept.Employees = EmployeeXml("<deptid>12</deptid>", ShiftsInSlot(0, 4));
  const std::string noData =
      "Unable to export PROJ.DTX - Dept: 12, Export path: " + Directory() + ", no data found";
  // A previous week only, an empty export and a week with department 13's sales alone all count as
  // no data, even with department 12's labour present. In each case the call returns false, logs
  // one line and creates no file.
  for (const std::string& schedules :
       {ScheduleXml(previous), std::string(), ScheduleXml(otherDept)}) {
    FLog.clear();
    EXPECT_FALSE(Write(schedules)) << schedules;
    EXPECT_EQ(FLog, std::vector<std::string>{noData}) << schedules;
    EXPECT_FALSE(std::filesystem::exists(FDir.File("PROJ.DTX")));
  }
}

TEST_F(ProjectionFileTest, AScheduleWithoutAValidStartWritesNoLine) {
  // With no start, or a start with a blank separator, the labour cannot be placed. One labour
  // error and a critical error are logged, and the call returns false with no line written.
  for (const char* start : {"", "<startdatetime>2024-03-04 04:00</startdatetime>"}) {
    FLog.clear();
    Week week = DeptWeek(HourXml("2024-03-04T12:00", "1"), ShiftsInSlot(0, 4));
    week.StartElement = start;
    EXPECT_FALSE(Write(ScheduleXml(week))) << start;
    EXPECT_EQ(Output(), "");
    EXPECT_EQ(FLog, (std::vector<std::string>{
                        ExportingLine(), "; 1 errors encountered defining projected labour",
                        "Critical error encountered defining projected values"}))
        << start;
  }
}

// Each call appends its line, so the second call does not replace the first.
TEST_F(ProjectionFileTest, AppendsToAnExistingFile) {
  const std::string schedule = ScheduleXml(DeptWeek(HourXml("2024-03-04T12:00", "1")));
  EXPECT_TRUE(Write(schedule));
  EXPECT_TRUE(Write(schedule));
  const std::string line = LineOf12("1,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00,0,0.00");
  EXPECT_EQ(Output(), line + line);
}

TEST_F(ProjectionFileTest, AFileThatCannotBeCreatedIsReported) {
  Load(ScheduleXml(DeptWeek("")));
  // A path inside the temporary directory that was never created makes the call return false with
  // this message.
  const std::string directory = FDir.File("missing");
  EXPECT_FALSE(WriteProjectionFile("12", FLogger, directory, FDocument));
  EXPECT_EQ(FLog.back(), "Unable to create export path \"" + directory + "\"");
}

TEST_F(ProjectionFileTest, AFileThatCannotBeCompletedFails) {
  Load(ScheduleXml(DeptWeek(HourXml("2024-03-04T12:00", "1"))));
  // With failing in scope, the call returns false and the last log line reports the failed close.
  FailingWrites failing;
  EXPECT_FALSE(WriteProjectionFile("12", FLogger, Directory(), FDocument));
  EXPECT_EQ(FLog.back(), "Critical error encountered closing PROJ.DTX file");
}

}  // namespace

}  // namespace faldine
