/*
 * Checks WriteScheduledHoursFile, which appends to SCDHRS-C.TMP one record for each segment of a
 * department's shifts in the current schedule. A record holds "C", the department, the week date,
 * a day letter, the employee, the station, start and finish as HHMM and the paid hours. Paid hours
 * are the segment length rounded to quarter hours, less a share of the shift's unpaid minutes.
 * Shifts are described as ShiftEntry values and turned into XML by ScheduleXml; the fixture writes
 * and loads that document, calls the writer and compares the file and the log. The last tests
 * check HoursTextToMinutes and RoundToQuarterHour directly.
 */
#include "interface_files/ScheduledHoursFile.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TestFiles.h"
#include "files/AnsiTextFile.h"
#include "files/FileSystem.h"
#include "interface_files/ShiftFixtures.h"
#include "text/ConvertError.h"

namespace faldine {

namespace {

// A shift of `length` hours with these unpaid minutes, cut into segments of these
// lengths that follow each other from 06:00 on.
ShiftEntry SplitShift(const std::string& length, const std::string& unpaidBreaks,
                      const std::vector<std::string>& segmentLengths) {
  // Segment starts go up one hour each from 06:00, whatever the lengths. The finish keeps the
  // fixture's default, written 1015 in the records below, and the paid hours follow the lengths,
  // not the times.
  ShiftEntry shift;
  shift.LengthElement = "<length>" + length + "</length>";
  shift.UnpaidBreaksElement = "<unpaidbreaks>" + unpaidBreaks + "</unpaidbreaks>";
  int hour = 6;
  for (const std::string& segmentLength : segmentLengths) {
    SegmentEntry segment;
    // Hours below 10 get a leading zero, giving 06:00, 07:00 and so on.
    segment.Start =
        "2024-03-05T" + std::string(hour < 10 ? "0" : "") + std::to_string(hour) + ":00";
    segment.LengthElement = "<seglength>" + segmentLength + "</seglength>";
    shift.Segments.push_back(segment);
    ++hour;
  }
  return shift;
}

// A shift of 4.25 hours with 15 unpaid minutes in one segment, from 06:00 to 10:15 on
// Tuesday 2024-03-05: 4.00 paid hours.
ShiftEntry OneSegmentShift() { return SplitShift("4.25", "15", {"4.25"}); }

// The deptid element of department `deptId`.
std::string DeptIdElement(const std::string& deptId) { return "<deptid>" + deptId + "</deptid>"; }

// A one-hour shift of department `deptId` without unpaid breaks, its segment starting
// on Tuesday 2024-03-05 at `startTime`.
ShiftEntry OneHourShift(const std::string& deptId, const std::string& startTime) {
  // The start replaces the 06:00 of SplitShift, so tests can order shifts by start.
  ShiftEntry shift = SplitShift("1", "0", {"1"});
  shift.DeptIdElement = DeptIdElement(deptId);
  shift.Segments[0].Start = "2024-03-05T" + startTime;
  return shift;
}

// The paid hours, the last field, of each record of the file.
std::vector<std::string> PaidHours(const std::string& output) {
  // Each record ends in CRLF, and the last comma before it opens the paid hours. Any text after
  // the final CRLF is ignored.
  std::vector<std::string> hours;
  std::size_t lineStart = 0;
  for (std::size_t lineEnd; (lineEnd = output.find("\r\n", lineStart)) != std::string::npos;
       lineStart = lineEnd + 2) {
    const std::size_t comma = output.rfind(',', lineEnd);
    hours.push_back(output.substr(comma + 1, lineEnd - comma - 1));
  }
  return hours;
}

// The closing messages of a call that wrote one record and failed one shift or segment.
const std::vector<std::string> OneEntryAndOneCriticalLog = {
    "Exporting to SCDHRS-C.TMP complete. 1 entries added.",
    "ERROR: Critical error encountered exporting 1 shift segments"};

class ScheduledHoursFileTest : public ::testing::Test {
 protected:
  // The logger appends its messages to FLog.
  ScheduledHoursFileTest() { FLogger.SetLogList(&FLog); }

  // Loads a document with these schedules and writes the records of `deptId`.
  bool Write(const std::string& schedules, const std::string& deptId = "12") {
    WriteBytes(FDir.File("data.xml"), "<qorxmlexport>" + schedules + "</qorxmlexport>");
    // EXPECT rather than ASSERT, so the helper can still return the writer's result.
    EXPECT_TRUE(FDocument.Load(FDir.File("data.xml")));
    return WriteScheduledHoursFile(deptId, FLogger, FDir.Path().string(), FDocument);
  }

  std::string Output() const { return ReadBytes(FDir.File("SCDHRS-C.TMP")); }

  // Removes the file and empties the log, for the next case of a table.
  void StartOver() {
    // The writer appends, so each case of a table must start without the file.
    std::filesystem::remove(FDir.File("SCDHRS-C.TMP"));
    FLog.clear();
  }

  // The log from the line after "Current schedule found" on.
  std::vector<std::string> ClosingLog() const {
    // Without the marker the whole log is returned, so a missing marker shows up as a mismatch.
    const auto found = std::find(FLog.begin(), FLog.end(), "Current schedule found");
    return found == FLog.end() ? FLog : std::vector<std::string>(found + 1, FLog.end());
  }

  TempDir FDir;
  TXmlDocument FDocument;
  TImportLogger FLogger;
  std::vector<std::string> FLog;
};

TEST_F(ScheduledHoursFileTest, WritesOneRecordPerSegmentOfTheDepartment) {
  // Department 14's shift is skipped. The shift of 12 gives 4.25 hours less 15 minutes, 4.00, with
  // day letter T for Tuesday and week date 030424.
  ShiftEntry otherDept = OneSegmentShift();
  otherDept.DeptIdElement = DeptIdElement("14");
  EXPECT_TRUE(Write(ScheduleXml({OneSegmentShift(), otherDept})));
  EXPECT_EQ(Output(), "\"C\",12,030424,\"T\",1234,\"GRILL\",0600,1015,4.00\r\n");
  const std::vector<std::string> expectedLog = {
      "Exporting to SCDHRS-C.TMP - Dept: 12, Export path: " + FDir.Path().string(),
      "Current schedule found", "Exporting to SCDHRS-C.TMP complete. 1 entries added."};
  EXPECT_EQ(FLog, expectedLog);
}

TEST_F(ScheduledHoursFileTest, EmptyTextsStayEmptyFields) {
  // A missing empid gives an empty unquoted field, and a blank station becomes the empty quoted ""
  // field.
  ShiftEntry shift = OneSegmentShift();
  shift.EmployeeIdElement = "";
  shift.Segments[0].Station = " ";
  EXPECT_TRUE(Write(ScheduleXml({shift})));
  EXPECT_EQ(Output(), "\"C\",12,030424,\"T\",,\"\",0600,1015,4.00\r\n");
}

TEST_F(ScheduledHoursFileTest, UnpaidBreaksAreSharedOutByExactProportion) {
  struct Case {
    const char* Name;
    ShiftEntry Shift;
    std::vector<std::string> Expected;
  };
  // Each segment but the last loses its length times the unpaid minutes divided by the shift
  // length, rounded half to even and capped at what is left; the last loses the rest. With three
  // parts, 150 * 30 / 480 = 9.375 gives 9 each, so 141 minutes or 2.35, and the last gets 180 - 12
  // = 168, or 2.80.
  const std::vector<Case> cases = {
      {"two halves", SplitShift("8", "30", {"4", "4"}), {"3.75", "3.75"}},
      {"three parts, the last gets the rest",
       SplitShift("8", "30", {"2.5", "2.5", "3"}),
       {"2.35", "2.35", "2.80"}},
      // 105 * 45 / 150 = 31.5 exactly: to the even 32, leaving 13.
      {"an exact half goes to the even neighbour",
       SplitShift("2.5", "45", {"1.75", "0.75"}),
       {"1.22", "0.53"}},
      {"one segment gets all", SplitShift("8", "45", {"8"}), {"7.25"}},
      {"the first segments take no more than there is",
       SplitShift("1", "30", {"2", "1"}),
       {"1.50", "1.00"}},
      {"empty unpaid breaks are none", SplitShift("8", "", {"4", "4"}), {"4.00", "4.00"}},
      {"negative unpaid breaks are none", SplitShift("8", "-30", {"4", "4"}), {"4.00", "4.00"}},
      {"unpaid minutes not less than the length give 0.00", SplitShift("1", "90", {"1"}), {"0.00"}},
      {"more than a day gives 24.00", SplitShift("30", "0", {"30"}), {"24.00"}},
      {"6 minutes round down to 0", SplitShift("0.1", "0", {"0.1"}), {"0.00"}},
      {"9 minutes round up to 15", SplitShift("0.15", "0", {"0.15"}), {"0.25"}},
  };
  // Paid minutes are kept between 0 and a day, 24.00, and written as hours with two decimals.
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    StartOver();
    EXPECT_TRUE(Write(ScheduleXml({test.Shift})));
    EXPECT_EQ(PaidHours(Output()), test.Expected);
  }
}

TEST_F(ScheduledHoursFileTest, MissingUnpaidBreaksAreNone) {
  // A missing unpaidbreaks element, like an empty one, means no unpaid minutes.
  ShiftEntry shift = SplitShift("8", "", {"4", "4"});
  shift.UnpaidBreaksElement = "";
  EXPECT_TRUE(Write(ScheduleXml({shift})));
  EXPECT_EQ(PaidHours(Output()), (std::vector<std::string>{"4.00", "4.00"}));
}

TEST_F(ScheduledHoursFileTest, AShiftOfNoLengthCountsAnErrorAndTheLastSegmentTakesAll) {
  // With a zero length no share can be worked out, so the first segment keeps its 4 hours and the
  // last takes all 30 minutes, 3.50. The error is counted without the critical message.
  EXPECT_TRUE(Write(ScheduleXml({SplitShift("0", "30", {"4", "4"})})));
  EXPECT_EQ(PaidHours(Output()), (std::vector<std::string>{"4.00", "3.50"}));
  EXPECT_EQ(ClosingLog(),
            std::vector<std::string>{"Exporting to SCDHRS-C.TMP completed with 1 error entries"});
}

TEST_F(ScheduledHoursFileTest, DaysAreBusinessDaysFromTheScheduleStartHour) {
  // The day boundary is the start's hour, 04:00. So 03:30 on Thursday belongs to Wednesday, W, and
  // 04:00 to Thursday, R.
  ShiftEntry beforeBoundary = OneSegmentShift();
  beforeBoundary.Segments[0].Start = "2024-03-07T03:30";
  beforeBoundary.Segments[0].Finish = "2024-03-07T07:45";
  ShiftEntry atBoundary = OneSegmentShift();
  atBoundary.Segments[0].Start = "2024-03-07T04:00";
  atBoundary.Segments[0].Finish = "2024-03-07T08:15";
  // A Wednesday start: the week is that of the following Monday; its minutes do not move
  // the boundary.
  EXPECT_TRUE(Write(ScheduleXml({beforeBoundary, atBoundary},
                                "<startdatetime>2024-03-06T04:59</startdatetime>")));
  EXPECT_EQ(Output(),
            "\"C\",12,031124,\"W\",1234,\"GRILL\",0330,0745,4.00\r\n"
            "\"C\",12,031124,\"R\",1234,\"GRILL\",0400,0815,4.00\r\n");
}

TEST_F(ScheduledHoursFileTest, RecordsAreSortedByDepartmentTextThenStart) {
  // Collected in this order; the segments of one shift follow each other.
  ShiftEntry seven = SplitShift("2", "0", {"1", "1"});  // 06:00 and 07:00
  seven.DeptIdElement = DeptIdElement("7");
  seven.EmployeeIdElement = "<empid>first</empid>";
  const ShiftEntry zeroSeven = OneHourShift("07", "10:00");
  const ShiftEntry earlyZeroSeven = OneHourShift("07", "05:00");
  // Records are sorted by the department text, "07" before "7" since '0' comes before '7', and
  // then by segment start, so 05:00 comes before 10:00 within 07.
  EXPECT_TRUE(Write(ScheduleXml({seven, zeroSeven, earlyZeroSeven}), "7"));
  // The department as the document writes it: "07" sorts before "7".
  EXPECT_EQ(Output(),
            "\"C\",07,030424,\"T\",1234,\"GRILL\",0500,1015,1.00\r\n"
            "\"C\",07,030424,\"T\",1234,\"GRILL\",1000,1015,1.00\r\n"
            "\"C\",7,030424,\"T\",first,\"GRILL\",0600,1015,1.00\r\n"
            "\"C\",7,030424,\"T\",first,\"GRILL\",0700,1015,1.00\r\n");
}

TEST_F(ScheduledHoursFileTest, DepartmentTextsDifferingInCaseSortAsOne) {
  // ABC and abc compare equal, so only the start orders them: 08:00 comes before 09:00, though ABC
  // came first.
  EXPECT_TRUE(
      Write(ScheduleXml({OneHourShift("ABC", "09:00"), OneHourShift("abc", "08:00")}), "abc"));
  EXPECT_EQ(Output(),
            "\"C\",abc,030424,\"T\",1234,\"GRILL\",0800,1015,1.00\r\n"
            "\"C\",ABC,030424,\"T\",1234,\"GRILL\",0900,1015,1.00\r\n");
}

TEST_F(ScheduledHoursFileTest, ManyEqualEntriesKeepTheirDocumentOrder) {
  // Enough entries that an unstable sort would move equal ones.
  std::vector<ShiftEntry> shifts;
  std::string late;
  std::string early;
  // Every third employee starts at 05:00. So the 20 early records come first and the 40 late ones
  // after, each group in employee order.
  for (int employee = 1; employee <= 60; ++employee) {
    const bool isEarly = employee % 3 == 0;
    ShiftEntry shift = OneHourShift("12", isEarly ? "05:00" : "06:00");
    shift.EmployeeIdElement = "<empid>" + std::to_string(employee) + "</empid>";
    (isEarly ? early : late) += "\"C\",12,030424,\"T\"," + std::to_string(employee) +
                                (isEarly ? ",\"GRILL\",0500" : ",\"GRILL\",0600") +
                                ",1015,1.00\r\n";
    shifts.push_back(shift);
  }
  EXPECT_TRUE(Write(ScheduleXml(shifts)));
  EXPECT_EQ(Output(), early + late);
}

TEST_F(ScheduledHoursFileTest, BadInputIsCountedAndTheRestIsWritten) {
  struct Case {
    const char* Name;
    ShiftEntry Bad;
  };
  // Each bad shift loses both of its segments and is logged as one failure, even in department 14.
  // The good shift after it is still written.
  auto withShift = [](void (*change)(ShiftEntry&)) {
    ShiftEntry shift = SplitShift("2", "30", {"1", "1"});
    change(shift);
    return shift;
  };
  const std::vector<Case> cases = {
      {"empty length", withShift([](ShiftEntry& s) { s.LengthElement = "<length/>"; })},
      {"missing length", withShift([](ShiftEntry& s) { s.LengthElement = ""; })},
      {"length no number",
       withShift([](ShiftEntry& s) { s.LengthElement = "<length>8h</length>"; })},
      {"negative length",
       withShift([](ShiftEntry& s) { s.LengthElement = "<length>-1</length>"; })},
      {"unpaid breaks no integer", withShift([](ShiftEntry& s) {
         // 1.5 is not a whole number of minutes, while empty or negative unpaid minutes are
         // accepted.
         s.UnpaidBreaksElement = "<unpaidbreaks>1.5</unpaidbreaks>";
       })},
      {"empty length of another department", withShift([](ShiftEntry& s) {
         s.DeptIdElement = DeptIdElement("14");
         s.LengthElement = "<length></length>";
       })},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    StartOver();
    EXPECT_TRUE(Write(ScheduleXml({test.Bad, OneSegmentShift()})));
    EXPECT_EQ(Output(), "\"C\",12,030424,\"T\",1234,\"GRILL\",0600,1015,4.00\r\n");
    EXPECT_EQ(ClosingLog(), OneEntryAndOneCriticalLog);
  }
}

TEST_F(ScheduledHoursFileTest, AFailingSegmentLeavesTheUnpaidMinutesToTheOthers) {
  struct Case {
    const char* Name;
    SegmentEntry Bad;
  };
  // Each bad segment replaces the first of two 4-hour segments: a blank date separator, an empty
  // finish, or a negative or missing length each fails that segment alone.
  SegmentEntry blankSeparator;
  blankSeparator.Start = "2024-03-05 06:00";
  SegmentEntry noFinish;
  noFinish.Finish = "";
  SegmentEntry negative;
  negative.LengthElement = "<seglength>-1</seglength>";
  SegmentEntry noLength;
  noLength.LengthElement = "";
  const std::vector<Case> cases = {{"start with a blank separator", blankSeparator},
                                   {"empty finish", noFinish},
                                   {"negative length", negative},
                                   {"missing length", noLength}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    StartOver();
    ShiftEntry shift = SplitShift("8", "30", {"4", "4"});
    shift.Segments[0] = test.Bad;
    EXPECT_TRUE(Write(ScheduleXml({shift})));
    // The last segment takes all 30 minutes: the failed one took none.
    EXPECT_EQ(PaidHours(Output()), std::vector<std::string>{"3.50"});
    EXPECT_EQ(ClosingLog(), OneEntryAndOneCriticalLog);
  }
}

TEST_F(ScheduledHoursFileTest, AScheduleWithoutStartIsACriticalError) {
  // Without a startdatetime the call returns false, names the output file in the critical message
  // and writes nothing.
  EXPECT_FALSE(Write(ScheduleXml({OneSegmentShift()}, "")));
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(ClosingLog(), std::vector<std::string>{
                              "Exporting to SCDHRS-C.TMP - critical error while processing \"" +
                              FDir.File("SCDHRS-C.TMP") + "\""});
}

TEST_F(ScheduledHoursFileTest, AStartThatIsNoDateTimeWritesNothing) {
  // A start that is no date and time still returns true but adds no entry.
  EXPECT_TRUE(
      Write(ScheduleXml({OneSegmentShift()}, "<startdatetime>2024-03-04 04:00</startdatetime>")));
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(ClosingLog(),
            std::vector<std::string>{"Exporting to SCDHRS-C.TMP complete. 0 entries added."});
}

TEST_F(ScheduledHoursFileTest, OnlyTheLastCurrentScheduleCounts) {
  // Current schedules replace one another, so the one with empid first is overridden by the next,
  // and the previous week after them is ignored.
  ShiftEntry first = OneSegmentShift();
  first.EmployeeIdElement = "<empid>first</empid>";
  ShiftEntry previous = OneSegmentShift();
  previous.EmployeeIdElement = "<empid>previous</empid>";
  const std::string start = "<startdatetime>2024-03-04T04:00</startdatetime>";
  EXPECT_TRUE(Write(ScheduleXml({first}) + ScheduleXml({OneSegmentShift()}) +
                    ScheduleXml({previous}, start, "previous")));
  EXPECT_EQ(Output(), "\"C\",12,030424,\"T\",1234,\"GRILL\",0600,1015,4.00\r\n");
}

TEST_F(ScheduledHoursFileTest, NoCurrentScheduleWritesNothing) {
  // With only a previous week the call returns true and reports that there is no schedule.
  EXPECT_TRUE(Write(ScheduleXml({OneSegmentShift()}, "", "previous")));
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(FLog.back(), "No schedule information on file");
}

TEST_F(ScheduledHoursFileTest, EachDepartmentsRecordsFollowThePrevious) {
  // Each call appends its department's records after the earlier ones.
  ShiftEntry fourteen = OneSegmentShift();
  fourteen.DeptIdElement = DeptIdElement("14");
  const std::string schedule = ScheduleXml({fourteen, OneSegmentShift()});
  EXPECT_TRUE(Write(schedule, "14"));
  EXPECT_TRUE(Write(schedule, "12"));
  EXPECT_EQ(Output(),
            "\"C\",14,030424,\"T\",1234,\"GRILL\",0600,1015,4.00\r\n"
            "\"C\",12,030424,\"T\",1234,\"GRILL\",0600,1015,4.00\r\n");
}

TEST_F(ScheduledHoursFileTest, AFileThatCannotBeOpenedIsReported) {
  const std::string directory = FDir.File("missing");
  EXPECT_FALSE(WriteScheduledHoursFile("12", FLogger, directory, FDocument));
  // The message names the full path, the directory joined with kPathDelimiter.
  EXPECT_EQ(FLog.back(), "Error: Unable to open output file \"" + directory + kPathDelimiter +
                             "SCDHRS-C.TMP\" Exporting to \"SCDHRS-C.TMP\"");
}

// The records are buffered: a few of them reach the disk only at the close.
TEST_F(ScheduledHoursFileTest, AFileThatCannotBeCompletedRaises) {
  WriteBytes(FDir.File("data.xml"),
             "<qorxmlexport>" + ScheduleXml({OneSegmentShift()}) + "</qorxmlexport>");
  ASSERT_TRUE(FDocument.Load(FDir.File("data.xml")));
  FailingWrites failing;
  EXPECT_THROW(WriteScheduledHoursFile("12", FLogger, FDir.Path().string(), FDocument),
               EInOutError);
}

// Enough records to fill the buffer, so that writing a record fails.
TEST_F(ScheduledHoursFileTest, ARecordThatCannotBeWrittenMakesTheResultFalse) {
  // With the buffer filled, the failure comes while records are written. It is caught, the call
  // returns false, and the log ends with the critical message.
  const std::vector<ShiftEntry> shifts(2000, OneSegmentShift());
  WriteBytes(FDir.File("data.xml"), "<qorxmlexport>" + ScheduleXml(shifts) + "</qorxmlexport>");
  ASSERT_TRUE(FDocument.Load(FDir.File("data.xml")));
  FailingWrites failing;
  bool result = true;
  EXPECT_NO_THROW(result = WriteScheduledHoursFile("12", FLogger, FDir.Path().string(), FDocument));
  EXPECT_FALSE(result);
  // rfind from position 0 checks that the message starts with this text, whatever count follows.
  EXPECT_EQ(FLog.back().rfind("ERROR: Critical error encountered exporting ", 0), 0u);
}

TEST(ScheduledHoursConversionsTest, HoursTextToMinutes) {
  const std::vector<std::pair<const char*, std::int64_t>> cases = {
      {"7.5", 450}, {"0.125", 8}, {"0.375", 22}, {"8", 480}, {"0.1", 6}, {"-1", -60}};
  for (const auto& [text, minutes] : cases) EXPECT_EQ(HoursTextToMinutes(text), minutes) << text;
  // Empty text, units, a comma decimal and a number too large each throw EConvertError.
  for (const char* bad : {"", "8h", "1,5", "99999999999999999999"}) {
    EXPECT_THROW(HoursTextToMinutes(bad), EConvertError) << bad;
  }
}

TEST(ScheduledHoursConversionsTest, RoundToQuarterHour) {
  // Minutes go to the nearest quarter hour: 7 down to 0, 8 up to 15, 442 to 435 and 443 to 450.
  // 4294967295 is 15 * 286331153, so it stays as it is.
  const std::vector<std::pair<std::int64_t, std::uint32_t>> cases = {
      {0, 0}, {7, 0}, {8, 15}, {442, 435}, {443, 450}, {4294967295, 4294967295}};
  for (const auto& [minutes, rounded] : cases) {
    EXPECT_EQ(RoundToQuarterHour(minutes), rounded) << minutes;
  }
  // The result must fit an unsigned 32-bit value, so -1 and 4294967296 throw.
  EXPECT_THROW(RoundToQuarterHour(-1), EConvertError);
  EXPECT_THROW(RoundToQuarterHour(4294967296), EConvertError);
}

}  // namespace

}  // namespace faldine
