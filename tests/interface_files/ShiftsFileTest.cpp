/*
 * Tests the writer of the shift list text. Each test builds a data file with ShiftFixtures, loads
 * it into FDocument, calls WriteShiftsFile for a department, and then compares the bytes of
 * Shifts.Txt and the lines FLogger put into FLog. A line holds the quoted schedule name, employee
 * and badge; start and finish as year, month, day and an hhmm number without leading zeros; the
 * length; the quoted department as requested; the primary station; and paid and unpaid breaks,
 * ending in CRLF. The writer appends, so a test that writes twice sees both runs in Output.
 */
#include "interface_files/ShiftsFile.h"

#include <gtest/gtest.h>

#include "TestFiles.h"
#include "files/AnsiTextFile.h"
#include "files/FileSystem.h"
#include "interface_files/ShiftFixtures.h"

namespace faldine {

namespace {

class ShiftsFileTest : public ::testing::Test {
 protected:
  // Attaching FLog here means every message logged during a test lands in it.
  ShiftsFileTest() { FLogger.SetLogList(&FLog); }

  // Loads a document with these schedules and writes the shift list for `deptId`.
  bool Write(const std::string& schedules, const std::string& deptId = "12") {
    WriteBytes(FDir.File("data.xml"), "<qorxmlexport>" + schedules + "</qorxmlexport>");
    EXPECT_TRUE(FDocument.Load(FDir.File("data.xml")));
    // The trailing slash stays part of the export path and shows in the first log line.
    return WriteShiftsFile(deptId, FLogger, FDir.Path().string() + "/", FDocument);
  }

  std::string Output() const { return ReadBytes(FDir.File("Shifts.Txt")); }

  TempDir FDir;
  TXmlDocument FDocument;
  TImportLogger FLogger;
  std::vector<std::string> FLog;
};

TEST_F(ShiftsFileTest, WritesOneLinePerShiftOfTheDepartment) {
  // One default shift of department 12 in the only current schedule gives exactly one line, and
  // the log names the department, the schedule and the shift count.
  EXPECT_TRUE(Write(ScheduleXml({ShiftEntry{}})));
  EXPECT_EQ(Output(),
            "\"Name1\",\"1234\",\"77\",2024,3,4,930,2024,3,4,1745,8.25,\"12\",\"3\",0,30\r\n");
  const std::vector<std::string> expectedLog = {
      "Exporting to text - Dept: 12, Export path: " + FDir.Path().string() + "/",
      "Current schedule found", "Shift node count: 1", "Exporting to text complete"};
  EXPECT_EQ(FLog, expectedLog);
}

TEST_F(ShiftsFileTest, ProcessingInstructionsAreNoElements) {
  std::string schedule = ScheduleXml({ShiftEntry{}});
  // A processing instruction named like the length element is placed just before it, and 8.25 is
  // still written, so the lookup only considers elements.
  schedule.replace(schedule.find("<length>"), 0, "<?length x?>");
  EXPECT_TRUE(Write(schedule));
  EXPECT_EQ(Output(),
            "\"Name1\",\"1234\",\"77\",2024,3,4,930,2024,3,4,1745,8.25,\"12\",\"3\",0,30\r\n");
}

TEST_F(ShiftsFileTest, FieldsFollowTheDocument) {
  ShiftEntry midnight;
  // A start without seconds and a finish on the next day still give 2215 and 600 with their own
  // dates.
  midnight.Start = "2024-03-04T22:15";
  midnight.Finish = "2024-03-05T06:00";
  ShiftEntry atMidnight;
  atMidnight.Start = "2024-03-04T00:00:00";
  // A missing empid element and an empty badge element each write an empty quoted field, and a
  // start at midnight writes 0.
  atMidnight.EmployeeIdElement = "";
  atMidnight.BadgeElement = "<badge/>";
  ShiftEntry quoted;
  // The quotes and the comma are written inside the outer quotes as they stand, and the two-byte
  // UTF-8 é becomes the single byte 0xE9.
  quoted.ScheduleName = "Jo \"JJ\", Caf\xC3\xA9";
  EXPECT_TRUE(Write(ScheduleXml({midnight, atMidnight, quoted})));
  EXPECT_EQ(Output(),
            "\"Name1\",\"1234\",\"77\",2024,3,4,2215,2024,3,5,600,8.25,\"12\",\"3\",0,30\r\n"
            "\"Name1\",\"\",\"\",2024,3,4,0,2024,3,4,1745,8.25,\"12\",\"3\",0,30\r\n"
            "\"Jo \"JJ\", Caf\xE9\",\"1234\",\"77\",2024,3,4,930,2024,3,4,1745,8.25,\"12\",\"3\","
            "0,30\r\n");
}

TEST_F(ShiftsFileTest, MatchesDepartmentsAsTextOrNumberAndWritesTheGivenIdentifier) {
  ShiftEntry leadingZeros;
  leadingZeros.DeptIdElement = "<deptid>007</deptid>";
  ShiftEntry letters;
  letters.DeptIdElement = "<deptid>ABC</deptid>";
  // 007 matches 7 by value, ABC does not match, and the line carries the requested "7", not the
  // document's 007.
  EXPECT_TRUE(Write(ScheduleXml({leadingZeros, letters}), "7"));
  EXPECT_EQ(Output(),
            "\"Name1\",\"1234\",\"77\",2024,3,4,930,2024,3,4,1745,8.25,\"7\",\"3\",0,30\r\n");
  // ABC now matches abc regardless of case; the file still holds the earlier line, so the check
  // looks for the field rather than the whole output.
  EXPECT_TRUE(Write(ScheduleXml({leadingZeros, letters}), "abc"));
  EXPECT_NE(Output().find(",\"abc\",\"3\","), std::string::npos);
}

TEST_F(ShiftsFileTest, OnlyTheLastCurrentScheduleCounts) {
  ShiftEntry first;
  first.ScheduleName = "First";
  ShiftEntry last;
  last.ScheduleName = "Last";
  ShiftEntry previous;
  previous.ScheduleName = "Previous";
  // The previous-week schedule in between is ignored, and of the two current ones only Last's
  // shift is written.
  EXPECT_TRUE(Write(ScheduleXml({first}) +
                    ScheduleXml({previous}, kScheduleStartElement, "previous") +
                    ScheduleXml({last})));
  EXPECT_EQ(Output().substr(0, 7), "\"Last\",");
  EXPECT_EQ(Output().find("First"), std::string::npos);
}

TEST_F(ShiftsFileTest, AFailingShiftCountsOneErrorAndTheOthersAreWritten) {
  ShiftEntry good;
  ShiftEntry blankSeparator;
  blankSeparator.Finish = "2024-03-04 17:45";
  ShiftEntry noDeptId;  // fails whatever department it belongs to
  noDeptId.DeptIdElement = "";
  // A space in place of T and a missing deptid each make their shift fail and count one error, so
  // the result is false, yet good's line is still written.
  EXPECT_FALSE(Write(ScheduleXml({blankSeparator, good, noDeptId})));
  EXPECT_EQ(Output(),
            "\"Name1\",\"1234\",\"77\",2024,3,4,930,2024,3,4,1745,8.25,\"12\",\"3\",0,30\r\n");
  EXPECT_EQ(FLog.back(), "Exporting to text completed with 2 error entries");
}

TEST_F(ShiftsFileTest, NoCurrentScheduleWritesNothing) {
  EXPECT_TRUE(Write(ScheduleXml({ShiftEntry{}}, kScheduleStartElement, "previous")));
  // The result is still true: finding no current schedule is not an error.
  EXPECT_EQ(Output(), "");
  EXPECT_EQ(FLog.back(), "Nothing to do");
}

TEST_F(ShiftsFileTest, AppendsToAnExistingFile) {
  EXPECT_TRUE(Write(ScheduleXml({ShiftEntry{}})));
  EXPECT_TRUE(Write(ScheduleXml({ShiftEntry{}})));
  const std::string line =
      "\"Name1\",\"1234\",\"77\",2024,3,4,930,2024,3,4,1745,8.25,\"12\",\"3\",0,30\r\n";
  EXPECT_EQ(Output(), line + line);
}

TEST_F(ShiftsFileTest, FileThatCannotBeCreatedIsReported) {
  TImportLogger logger;
  std::vector<std::string> log;
  logger.SetLogList(&log);
  TXmlDocument document;
  // The directory named missing does not exist, so the file cannot be created; the logged path
  // shows the delimiter put between the directory given without one and the file name.
  const std::string directory = FDir.File("missing");
  EXPECT_FALSE(WriteShiftsFile("12", logger, directory, document));
  EXPECT_EQ(log.back(),
            "Unable to create dept file: \"" + directory + kPathDelimiter + "Shifts.Txt\"");
}

TEST_F(ShiftsFileTest, AFileThatCannotBeCompletedRaises) {
  WriteBytes(FDir.File("data.xml"),
             "<qorxmlexport>" + ScheduleXml({ShiftEntry{}}) + "</qorxmlexport>");
  ASSERT_TRUE(FDocument.Load(FDir.File("data.xml")));
  // With a FailingWrites object in scope, the write is expected to raise EInOutError rather than
  // report through its result.
  FailingWrites failing;
  EXPECT_THROW(WriteShiftsFile("12", FLogger, FDir.Path().string(), FDocument), EInOutError);
}

}  // namespace

}  // namespace faldine
