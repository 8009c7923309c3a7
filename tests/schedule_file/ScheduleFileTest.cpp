/*
 * Tests WriteScheduleFile from end to end. Each test builds an XML export of schedules, writes it
 * to a temporary data.xml, loads it into the fixture's document and writes Schedule.Out. It then
 * checks the file's CR LF lines and the messages the logger gathered in FLog. The helpers build
 * schedule and department XML, split the output into lines and take the tail of a line or log
 * list. The cases cover the opening block and section order, an unreadable start, which department
 * is chosen, a missing week or department, a file that cannot be created, a throwing section and
 * failing disk writes, plus WriteCommentBlock on its own.
 */
#include "schedule_file/ScheduleFile.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFiles.h"
#include "xml/InputDocument.h"

namespace faldine {

namespace {

// A schedule of `weekType` starting at `start`, holding the departments `depts` (XML).
std::string ScheduleXml(const std::string& weekType, const std::string& start,
                        const std::string& depts) {
  return "<schedule weektype=\"" + weekType + "\"><startdatetime>" + start +
         "</startdatetime><scheduledepts>" + depts + "</scheduledepts></schedule>";
}

// A department with one station open on the schedule's first day.
std::string DeptXml(const std::string& id, const std::string& station = "GRILL") {
  return "<scheduledept><departmentid>" + id + "</departmentid><deptstations><deptstation><id>" +
         station +
         "</id></deptstation></deptstations><deptdays><deptday><isopen>true</isopen>"
         "<daynum>0</daynum><open>2011-05-01T06:30</open><close>2011-05-01T22:00</close>"
         "</deptday></deptdays></scheduledept>";
}

// Splits the file into its lines; every line must end with CR LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find("\r\n", begin);
    if (end == std::string::npos) {
      // Text that does not end in CR LF fails the test, and its unterminated rest is dropped, so a
      // file missing its last line end can never pass a line comparison.
      ADD_FAILURE() << "a line without CR LF: " << text.substr(begin);
      break;
    }
    lines.push_back(text.substr(begin, end - begin));
    // Skips both bytes of CR LF. A final CR LF ends the loop without adding an empty line, so
    // "a\r\n\r\n" gives {"a", ""} and empty text gives no lines.
    begin = end + 2;
  }
  return lines;
}

std::vector<std::string> Tail(const std::vector<std::string>& lines, std::size_t count) {
  // Clamps the count to the list's size, so asking for 3 items of a 2-item list gives both; the
  // cast turns the count into a signed iterator offset.
  return {lines.end() - static_cast<std::ptrdiff_t>(std::min(count, lines.size())), lines.end()};
}

// A section writer that throws every time, to check how the file and log end when a section fails
// partway.
void RaiseInSection(const ScheduleSectionContext&) { throw std::runtime_error("section failed"); }

class ScheduleFileTest : public ::testing::Test {
 protected:
  // Routes the logger's messages into FLog so tests can compare them whole or by their tail.
  ScheduleFileTest() { FLogger.SetLogList(&FLog); }

  // Loads a document with these schedules and writes the file of the week.
  bool Write(const std::string& schedules, const std::string& deptId = "12",
             std::string_view week = CurrentScheduleXPath,
             std::span<const ScheduleSectionWriter> sections = StandardScheduleSections()) {
    // Each call rewrites data.xml and reloads it, so one test may call Write several times; the
    // single root element wraps however many schedules are given.
    WriteBytes(FDir.File("data.xml"), "<qorxmlexport>" + schedules + "</qorxmlexport>");
    EXPECT_TRUE(FDocument.Load(FDir.File("data.xml")));
    // Passes on WriteScheduleFile's own result, which the tests expect to be false when no file is
    // made or a write fails.
    return WriteScheduleFile(OutputPath(), week, deptId, FLogger, FDocument,
                             InitializedExportSettings(), sections);
  }

  static FormatSettings InitializedExportSettings() {
    FormatSettings settings;
    InitExportFormatSettings(settings);
    return settings;
  }

  std::string OutputPath() const { return FDir.File("Schedule.Out"); }
  // Goes through Lines, so a last line without CR LF fails the test.
  std::vector<std::string> OutputLines() const { return Lines(ReadBytes(OutputPath())); }
  bool LogHas(const std::string& line) const {
    return std::find(FLog.begin(), FLog.end(), line) != FLog.end();
  }

  TempDir FDir;
  TXmlDocument FDocument;
  TImportLogger FLogger;
  std::vector<std::string> FLog;
};

TEST_F(ScheduleFileTest, WritesTheOpeningBlockAndEveryBuiltSectionInOrder) {
  // Sunday 1 May 2011, 04:00.
  EXPECT_TRUE(Write(ScheduleXml("current", "2011-05-01T04:00:00", DeptXml("12"))));
  const std::vector<std::string> lines = OutputLines();
  ASSERT_GE(lines.size(), 26u);
  // With a readable start the file opens with a blank line; the unreadable-start test shows an
  // error comment there instead, which moves every later line down by one.
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(lines[1], "; This is the schedule information export file. It is divided in to");
  EXPECT_EQ(lines[8], "[ScheduleStartDate]");
  // The start date as two-digit year, month and day: 2011-05-01 gives 110501.
  EXPECT_EQ(lines[12], "110501");
  EXPECT_EQ(lines[14], "[ScheduleStartDay]");
  // The start's weekday, 0 for this Sunday; the unreadable-start test gets 1 for its Monday date.
  EXPECT_EQ(lines[18], "0");
  EXPECT_EQ(lines[20], "[DailyBoundaryTime]");
  // The boundary is the start's time of day written as hours and minutes: 04:00 gives 0400.
  EXPECT_EQ(lines[24], "0400");
  std::vector<std::string> titles;
  for (const std::string& line : lines) {
    if (line.starts_with("[")) titles.push_back(line);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "[ScheduleStartDate]", "[ScheduleStartDay]", "[DailyBoundaryTime]",
                        "[JobCodes]", "[OpenClosingHours]", "[Employees]",
                        "[EmployeeQualifications]", "[EmployeeAvailability]",
                        "[EmployeeAssignments]", "[ManagersReport]", "[StatisticsReport]",
                        "[UnitHoursSummary]", "[Projection]", "[TransactionProjection]"}));
  // The file ends with the end comment between two blank lines.
  EXPECT_EQ(Tail(lines, 3), (std::vector<std::string>{"", "; End of schedule.out", ""}));
  const std::string path = OutputPath();
  // The exact log in order: the search and creation messages, then each progress message in the
  // order the sections run, then completion.
  EXPECT_EQ(FLog, (std::vector<std::string>{
                      "Exporting schedule information to \"" + path + "\" for dept: \"12\".",
                      "Dept node count: 1",
                      "Searching for department",
                      "Found department node: \"12\"",
                      "Schedule output file Schedule.Out will be created.",
                      "Writing initial values",
                      "Writing boundary time",
                      "Calculating sales mode, initializing",
                      "Writing station information",
                      "Converting department hours",
                      "Exporting employees section",
                      "Exporting employee qualifications",
                      "Exporting employee availability",
                      "Exporting employee shift assignments",
                      "Exporting managers report items",
                      "Exporting statistics",
                      "Exporting hourly totals",
                      "Creating sales projection entries",
                      "Creating transaction projection entries",
                      "Exporting to text complete",
                  }));
}

TEST_F(ScheduleFileTest, UnreadableStartStandsInAsMondayFirstJanuary1990) {
  // Four unreadable forms: empty text, a space where T belongs, a date in 1899 and a word.
  for (const std::string start : {"", "2011-05-01 04:00", "1899-12-31T04:00", "tomorrow"}) {
    EXPECT_TRUE(Write(ScheduleXml("current", start, DeptXml("12")))) << start;
    const std::vector<std::string> lines = OutputLines();
    ASSERT_GE(lines.size(), 26u);
    // The error comment takes the first line, so every value below sits one line lower than in the
    // readable case.
    EXPECT_EQ(lines[0], "; Error encountered reading schedule date/time ") << start;
    EXPECT_EQ(lines[13], "900101");
    // Weekday 1 for the date 900101, and the boundary time is still 0400.
    EXPECT_EQ(lines[19], "1");
    EXPECT_EQ(lines[25], "0400");
    // The open day 0 is the stand-in start's Monday.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1,630,2200"), lines.end());
  }
}

TEST_F(ScheduleFileTest, UnreadableStartLeavesOutTheReportsAndPlacesTheProjectionsIn1990) {
  const std::string projection =
      "<deptprojection><scdprojhour><datetime>2011-05-01T10:00</datetime>"
      "<salesqh00>12.5</salesqh00><transqh15>3</transqh15></scdprojhour></deptprojection>";
  std::string dept = DeptXml("12");
  // Inserts the projection before the department's closing tag, so it becomes the department's
  // child: one 2011 hour with a sales value and a transaction value.
  dept.insert(dept.rfind("</scheduledept>"), projection);
  const std::string employees =
      "<scheduleemployees><scdemployee><empindex>1</empindex><employeeshifts><empdept>"
      "<deptid>12</deptid><shift><startdt>2011-05-01T10:00</startdt>"
      "<finishdt>2011-05-01T12:00</finishdt><unpaidbreaks>0</unpaidbreaks></shift>"
      "</empdept></employeeshifts></scdemployee></scheduleemployees>";
  std::string schedule = ScheduleXml("current", "tomorrow", dept);
  // Adds an employee with a shift in department 12, so the report sections have data they could
  // write.
  schedule.insert(schedule.rfind("</schedule>"), employees);
  EXPECT_TRUE(Write(schedule));
  const std::vector<std::string> lines = OutputLines();
  // None of the three report blocks appears, not even its title.
  for (const char* title : {"[ManagersReport]", "[StatisticsReport]", "[UnitHoursSummary]"}) {
    EXPECT_EQ(std::find(lines.begin(), lines.end(), title), lines.end()) << title;
  }
  std::string zeros;
  // A day has 24 × 4 = 96 quarter hours, each written as ",0".
  for (int quarter = 0; quarter < 96; ++quarter) zeros += ",0";
  for (const char* title : {"[Projection]", "[TransactionProjection]"}) {
    const auto block = std::find(lines.begin(), lines.end(), title);
    ASSERT_NE(block, lines.end()) << title;
    const auto error =
        std::find(block, lines.end(), "; Error: 1 invalid entries found in projection.");
    ASSERT_NE(error, lines.end()) << title;
    EXPECT_EQ(*(error + 1), "");
    for (int ordinal = 0; ordinal < 7; ++ordinal) {
      // Each day line is its ordinal, 0 to 6, followed by the 96 zeros.
      EXPECT_EQ(*(error + 2 + ordinal), std::to_string(ordinal) + zeros) << title;
    }
  }
}

TEST_F(ScheduleFileTest, FindsTheFirstDepartmentOfTheFirstScheduleOfTheWeek) {
  const std::string schedules =
      ScheduleXml("previous", "2011-04-24T04:00", DeptXml("12", "OLD")) +
      ScheduleXml("current", "2011-05-01T04:00",
                  DeptXml("14", "OTHER") + DeptXml("07", "FIRST") + DeptXml("7", "SECOND")) +
      ScheduleXml("current", "2011-05-08T04:00", DeptXml("7", "LATER"));
  // The previous schedule comes first in the document and must be skipped, and so must the second
  // current schedule.
  EXPECT_TRUE(Write(schedules, "7"));
  const std::vector<std::string> lines = OutputLines();
  EXPECT_EQ(lines[12], "110501");
  // The FIRST station belongs to department "07", so "07" is matched for the id "7" and, being
  // earlier, wins over the exact "7".
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\"FIRST\",1,\"F\",0,2.0,\"\""), lines.end());
  // The count covers only the departments of the first current schedule.
  EXPECT_TRUE(LogHas("Dept node count: 3"));
  EXPECT_TRUE(LogHas("Found department node: \"7\""));

  // The other week path selects the previous schedule, whose start gives 110424.
  EXPECT_TRUE(Write(schedules, "12", PreviousScheduleXPath));
  EXPECT_EQ(OutputLines()[12], "110424");
}

TEST_F(ScheduleFileTest, NoWeekOrNoDepartmentLeavesNoFile) {
  const std::string noSuchFile =
      "No schedule data to create file Schedule.Out. File will not be created/updated.";
  struct Case {
    std::string schedules;
    std::string_view week;
  };
  // Each case lacks the week or the department: no previous week, only department 14, a weektype
  // spelled "Current" (the week path does not match it) and no departments at all.
  const Case cases[] = {
      {ScheduleXml("current", "2011-05-01T04:00", DeptXml("12")), PreviousScheduleXPath},
      {ScheduleXml("current", "2011-05-01T04:00", DeptXml("14")), CurrentScheduleXPath},
      {ScheduleXml("Current", "2011-05-01T04:00", DeptXml("12")), CurrentScheduleXPath},
      {ScheduleXml("current", "2011-05-01T04:00", ""), CurrentScheduleXPath},
  };
  for (const Case& c : cases) {
    // A file left from an earlier run must be deleted when there is nothing to write.
    WriteBytes(OutputPath(), "last week's file\r\n");
    FLog.clear();
    EXPECT_FALSE(Write(c.schedules, "12", c.week)) << c.schedules;
    EXPECT_FALSE(std::filesystem::exists(OutputPath())) << c.schedules;
    // The no-data message is the last thing logged.
    EXPECT_EQ(FLog.back(), noSuchFile);
  }
}

TEST_F(ScheduleFileTest, AFileThatCannotBeCreatedIsReported) {
  std::filesystem::create_directory(OutputPath());  // a directory in the file's place
  // Creation fails, so the result is false and the log ends with the access message followed by
  // the file layer's reason.
  EXPECT_FALSE(Write(ScheduleXml("current", "2011-05-01T04:00", DeptXml("12"))));
  EXPECT_EQ(Tail(FLog, 2), (std::vector<std::string>{
                               "Unable to access schedule information file Schedule.Out. File "
                               "will not be created/updated.",
                               "Not a regular file: " + OutputPath() + " (directory)"}));
  EXPECT_TRUE(std::filesystem::is_directory(OutputPath()));  // only files are deleted
}

TEST_F(ScheduleFileTest, ASectionThatRaisesEndsTheFileWithTheTrailer) {
  std::vector<ScheduleSectionWriter> sections(StandardScheduleSections().begin(),
                                              StandardScheduleSections().end());
  // Checks that index 4 is the availability writer before replacing it with one that throws.
  ASSERT_EQ(sections[4].ProgressMessage, "Exporting employee availability");
  sections[4].Write = RaiseInSection;
  EXPECT_FALSE(Write(ScheduleXml("current", "2011-05-01T04:00", DeptXml("12")), "12",
                     CurrentScheduleXPath, sections));
  const std::vector<std::string> lines = OutputLines();
  // The qualifications block (it has no lines here) and the trailer.
  EXPECT_EQ(Tail(lines, 4), (std::vector<std::string>{
                                "; Trainee status is indicated by a rating of 50", "",
                                "; *** Error enountered creating file ***",
                                "; Last progress message: \"Exporting employee availability\""}));
  // The failing section's progress message is logged before it runs, then the critical error
  // naming the path; the file's trailer repeats that same message.
  EXPECT_EQ(Tail(FLog, 2),
            (std::vector<std::string>{
                "Exporting employee availability",
                "Exporting to text - critical error while processing \"" + OutputPath() + "\""}));
}

TEST_F(ScheduleFileTest, AFailedWriteIsNeverReportedAsSuccess) {
  // Small files reach the disk at their close; a failure there makes the result false.
  {
    // Writes fail while diskFull exists, and the braces end it before the log is checked.
    const FailingWrites diskFull;
    EXPECT_FALSE(Write(ScheduleXml("current", "2011-05-01T04:00", DeptXml("12"))));
  }
  // Every section ran and completion was logged; only the close failed.
  EXPECT_EQ(Tail(FLog, 2), (std::vector<std::string>{"Exporting to text complete",
                                                     "Internal error - file close."}));

  // A large file fails while it is written: the trailer cannot be written either.
  std::string stations;
  // 3000 stations with long descriptions make the station block big enough to reach the disk
  // before the close.
  for (int i = 0; i < 3000; ++i)
    stations += "<deptstation><id>S" + std::to_string(i) +
                "</id>"
                "<description>A long description of the station"
                "</description></deptstation>";
  const std::string dept = "<scheduledept><departmentid>12</departmentid><deptstations>" +
                           stations + "</deptstations></scheduledept>";
  FLog.clear();
  {
    const FailingWrites diskFull;
    EXPECT_FALSE(Write(ScheduleXml("current", "2011-05-01T04:00", dept)));
  }
  // The failure surfaces in the station section. Writing the trailer then fails too, which is
  // logged as an exception-logging error, and the close fails last.
  EXPECT_EQ(Tail(FLog, 4),
            (std::vector<std::string>{
                "Writing station information",
                "Exporting to text - critical error while processing \"" + OutputPath() + "\"",
                "Internal error - exception logging.",
                "Internal error - file close.",
            }));
}

TEST(ScheduleSectionTest, CommentBlockLinesAndARemarkOnOneOfThem) {
  const TempDir dir;
  AnsiTextFile file;
  ASSERT_TRUE(file.Open(dir.File("out"), AnsiTextFile::OpenMode::CreateOrTruncate));
  ScheduleFileStream out(file);
  constexpr std::string_view block[] = {"", "[Title]", "; first", "; second", ""};
  WriteCommentBlock(out, block);
  // The remark index is zero-based, so 3 selects "; second", and the remark is appended to that
  // line with no separator added.
  WriteCommentBlock(out, block, CommentRemark{3, " Remark \"2\"."});
  ASSERT_TRUE(file.Close());
  // Every block line ends in CR LF, the empty ones included.
  EXPECT_EQ(ReadBytes(dir.File("out")),
            "\r\n[Title]\r\n; first\r\n; second\r\n\r\n"
            "\r\n[Title]\r\n; first\r\n; second Remark \"2\".\r\n\r\n");
}

}  // namespace

}  // namespace faldine
