/*
 * Tests the writer of the EMPJQZUB.DTX employee interface file and the reading of one employee
 * entry into a TEmpHolderRec. The fixture writes a small export document into a temporary folder,
 * loads it and runs the writer for a department. The logger's messages are collected in FLog, and
 * the writer's export flag is kept in FWritten. The writer tests check the exact line text, which
 * employees get a line, and how bad entries, a missing folder and failing writes change the
 * result, the log and the flag. The reading tests feed single entries straight from pugixml to
 * ReadEmployeeRecord and ReadShiftLimits, case by case.
 */
#include "interface_files/EmployeeInterfaceFile.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "TestFiles.h"
#include "files/AnsiTextFile.h"
#include "interface_files/EmployeeLineFields.h"
#include "xml/QORCommon.h"

namespace faldine {

namespace {

// The block of department `deptId` in which the employee is qualified, with these
// station qualifications.
std::string DepartmentBlock(const std::string& deptId, const std::string& stationQuals = "",
                            const std::string& qualified = "true") {
  // The badge is always 7, and the stationQuals text goes in as it is, so a caller can place any
  // number of stationqual elements, or none.
  return "<department><departmentid>" + deptId + "</departmentid><badge>7</badge><qualified>" +
         qualified + "</qualified>" + stationQuals + "</department>";
}

std::string StationQual(const std::string& id, const std::string& rating,
                        const std::string& start = "", const std::string& finish = "") {
  // Every qualification built here is unrestricted, yet its start and finish still feed the line's
  // restricted times, as the tests on those times show; empty start and finish give empty
  // elements.
  return "<stationqual><stationid>" + id + "</stationid><rating>" + rating +
         "</rating><restricted>false</restricted><restrictstart>" + start +
         "</restrictstart><restrictfinish>" + finish + "</restrictfinish></stationqual>";
}

// An employee entry with this number, these elements and these department blocks.
std::string Entry(int empId, const std::string& elements = "",
                  const std::string& departments = DepartmentBlock("5")) {
  // The default block qualifies the employee in department 5, the department Write uses; passing
  // an empty departments text leaves the entry with no department at all.
  return "<employeeentry><empid>" + std::to_string(empId) + "</empid>" + elements + departments +
         "</employeeentry>";
}

// The employee numbers (field 4) of the lines of a file.
std::vector<std::string> EmployeeNumbers(const std::string& output) {
  std::vector<std::string> numbers;
  std::size_t lineStart = 0;
  // Each line ends in CR LF, so text after the last CR LF is not counted; field 4 is index 3 of
  // the split fields.
  for (std::size_t lineEnd; (lineEnd = output.find("\r\n", lineStart)) != std::string::npos;
       lineStart = lineEnd + 2) {
    numbers.push_back(EmployeeLineFields(output.substr(lineStart, lineEnd - lineStart))[3]);
  }
  return numbers;
}

class EmployeeInterfaceFileTest : public ::testing::Test {
 protected:
  // The logger appends its messages to FLog, so tests can check the last one or the whole list.
  EmployeeInterfaceFileTest() { FLogger.SetLogList(&FLog); }

  void Load(const std::string& entries) {
    // The entries sit under qorxmlexport/employeeexport, and the file is rewritten and reloaded on
    // every call.
    WriteBytes(FDir.File("data.xml"),
               "<qorxmlexport><employeeexport>" + entries + "</employeeexport></qorxmlexport>");
    ASSERT_TRUE(FDocument.Load(FDir.File("data.xml")));
  }

  // Loads a document with these employee entries and writes the lines of `deptId`.
  bool Write(const std::string& entries, const std::string& deptId = "5") {
    Load(entries);
    // FWritten keeps whatever the writer leaves in it, so tests that preset it to true can show
    // that a failure clears it.
    return WriteEmployeeInterfaceFile(deptId, FLogger, Directory(), FDocument, FWritten);
  }

  std::string Directory() const { return FDir.Path().string(); }
  std::string FileName() const { return FDir.File("EMPJQZUB.DTX"); }
  std::string Output() const { return ReadBytes(FileName()); }

  TempDir FDir;
  TXmlDocument FDocument;
  TImportLogger FLogger;
  std::vector<std::string> FLog;
  bool FWritten = false;
};

// Walks one entry through every field: department 9 is skipped, 005 matches department 5 and wins
// over the later unqualified 5 block, and its badge " 0042 " becomes 42.
TEST_F(EmployeeInterfaceFileTest, WritesTheLineOfAnEmployeeWithEveryFieldSet) {
  const std::string entry = R"(<employeeentry>
      <empid>1234</empid>
      <firstname>Christopher</firstname>
      <middlename>James</middlename>
      <lastname>Montgomery-Wellington</lastname>
      <schedulename>Chris "CJ" M</schedulename>
      <phone>555-0100</phone>
      <emailaddress>cj@example.com</emailaddress>
      <cermgr>TRUE</cermgr>
      <fulltime>true</fulltime>
      <team>Team 3</team>
      <laborclass>minor 4</laborclass>
      <hiredate>2021-07-03</hiredate>
      <releasedate>2009-12-31</releasedate>
      <salaried>false</salaried>
      <wage>9.25</wage>
      <regminhours>7.5</regminhours>
      <regmaxhours>40.5</regmaxhours>
      <regshifts><week>5</week><weekend>2</weekend><total>6</total><inrow>3</inrow></regshifts>
      <regcloses><week>1</week><weekend>0</weekend><total>1</total><inrow>1</inrow></regcloses>
      <altshifts><week>4</week><weekend>x</weekend><total>7</total><inrow>2</inrow></altshifts>
      <altcloses><week>65535</week><weekend/><total>2</total><inrow>0</inrow></altcloses>
      <department><departmentid>9</departmentid><badge>1</badge><qualified>true</qualified>
        <stationqual><stationid>OTHER</stationid><rating>1</rating></stationqual>
      </department>
      <department><departmentid>005</departmentid><badge> 0042 </badge><qualified>True</qualified>
        <stationqual><stationid>grill</stationid><rating>50</rating><restricted> TRUE </restricted>
          <restrictstart>09:00</restrictstart><restrictfinish>15:30</restrictfinish></stationqual>
        <stationqual><stationid>FRY</stationid><rating>70000</rating><restricted>true</restricted>
          <restrictstart>11:11</restrictstart><restrictfinish>11:11</restrictfinish></stationqual>
        <stationqual><stationid>DISH</stationid><rating>25</rating><restricted>false</restricted>
          <restrictstart>bad</restrictstart><restrictfinish>16:45</restrictfinish></stationqual>
      </department>
      <department><departmentid>5</departmentid><badge>99</badge><qualified>false</qualified>
      </department>
      <availability>
        <available><departmentid/><type>regular</type><day>mon</day>
          <starttime>08:00</starttime><finishtime>17:00</finishtime></available>
        <available><departmentid>005</departmentid><type>regular</type><day>tue</day>
          <starttime>08:00</starttime><finishtime>17:00</finishtime></available>
        <fixed><departmentid>9</departmentid><type>alternate</type>
          <segment><departmentid>5</departmentid><day>hol</day><starttime>10:00</starttime>
            <finishtime>14:00</finishtime><station>bar</station></segment></fixed>
      </availability>
    </employeeentry>)";
  // FRY is dropped because 70000 is past the largest rating 65535, so grill and DISH fill the
  // first two of twenty qualification groups. The restricted times 0900 and 1645 are the last
  // valid start and finish among the kept qualifications, since DISH's start "bad" is skipped.
  EXPECT_TRUE(Write(entry));
  EXPECT_TRUE(FWritten);
  // Names are cut to 10, 1 and 19 characters, and the double quotes of the schedule name become
  // single quotes. The dates become MMDDYY, so 2021-07-03 gives 070321, and the hours 7.5 and 40.5
  // round half to even to 8 and 40.
  const std::string expected =
      R"("C",5,42,1234,"","Christophe","J","Montgomery-Wellingt")"
      R"(,"Chris 'CJ' M","555-0100",070321,123109,8,40,"W",9.25,3,"Y","N","4")"
      R"(,"grill",50,"Y","DISH",25,"N")" +
      Repeated(EmptyQualGroup, 18) + ",0900,1645" + ",5,2,6,3,1,0,1,1,4,0,0,0,65535,0,2,0" +
      ",000000,000000" + R"(,"N","M",0800,1700,"A","","",0000,0000,"","")" +
      Repeated(EmptyAvailGroup, 14) + R"(,"N")" +
      R"(,"N","H",1000,1400,"F","BAR","",0000,0000,"","")" + Repeated(EmptyAvailGroup, 14) +
      R"(,"Y","N","Y","cj@example.com")";
  // The sixteen limits are week, weekend, total and in-row for each element in turn. altshifts
  // stops at weekend "x" and gives 4,0,0,0, while the empty weekend of altcloses gives 0 and
  // reading goes on to 65535,0,2,0.
  EXPECT_EQ(Output(), expected + "\r\n");
  EXPECT_EQ(EmployeeLineFields(expected).size(), 435u);
  const std::vector<std::string> expectedLog = {
      "Exporting to EMPJQZUB.DTX - Dept: 5, Export path: " + Directory(),
      "Exporting to EMPJQZUB.DTX complete."};
  // Only the start and completion messages appear, so nothing in the entry was counted as an
  // error.
  EXPECT_EQ(FLog, expectedLog);
}

TEST_F(EmployeeInterfaceFileTest, NoEmployeeEntriesOpenNoFile) {
  // An empty employeeexport, no employeeexport and a root other than qorxmlexport all count as no
  // entries: the writer succeeds, sets the flag and creates no file.
  for (const char* document : {"<qorxmlexport><employeeexport/></qorxmlexport>", "<qorxmlexport/>",
                               "<qorxmlimport><employeeexport>"
                               "<employeeentry/></employeeexport></qorxmlimport>"}) {
    SCOPED_TRACE(document);
    FLog.clear();
    FWritten = false;
    WriteBytes(FDir.File("data.xml"), document);
    ASSERT_TRUE(FDocument.Load(FDir.File("data.xml")));
    EXPECT_TRUE(WriteEmployeeInterfaceFile("5", FLogger, Directory(), FDocument, FWritten));
    EXPECT_TRUE(FWritten);
    EXPECT_EQ(FLog.back(), "No schedule information on file");
    EXPECT_EQ(DirectoryEntries(FDir.Path()), std::vector<std::string>{"data.xml"});
  }
}

// Qualification is decided by the first block that matches the department: 005 matches 5, "yes"
// does not count as qualified, and an entry with no block gets no line. Entry 6's later qualified
// block is never reached.
TEST_F(EmployeeInterfaceFileTest, OnlyEmployeesQualifiedInTheDepartmentGetALine) {
  EXPECT_TRUE(Write(Entry(1) + Entry(2, "", DepartmentBlock("7")) +
                    Entry(3, "", DepartmentBlock("5", "", "yes")) + Entry(4, "", "") +
                    Entry(5, "", DepartmentBlock("005")) +
                    Entry(6, "", DepartmentBlock("5", "", "false") + DepartmentBlock("5"))));
  EXPECT_EQ(EmployeeNumbers(Output()), (std::vector<std::string>{"1", "5"}));
  EXPECT_EQ(FLog.back(), "Exporting to EMPJQZUB.DTX complete.");
  EXPECT_TRUE(FWritten);
}

TEST_F(EmployeeInterfaceFileTest, NoQualifiedEmployeeLeavesAnEmptyFile) {
  // A file is created even when no employee qualifies, unlike the case with no entries at all.
  EXPECT_TRUE(Write(Entry(1, "", DepartmentBlock("7"))));
  EXPECT_EQ(Output(), "");
  EXPECT_TRUE(FWritten);
}

TEST_F(EmployeeInterfaceFileTest, AnEntryWithABadDateIsCountedAndTheOthersAreWritten) {
  // 2021-02-30 and month 13 are refused, while a blank release date is accepted. The writer
  // returns false and logs the count of 2, but the flag stays set.
  EXPECT_FALSE(Write(Entry(1) + Entry(2, "<hiredate>2021-02-30</hiredate>") + Entry(3) +
                     Entry(4, "<releasedate>2021-13-01</releasedate>") +
                     Entry(5, "<hiredate>2021-02-28</hiredate><releasedate> </releasedate>")));
  EXPECT_EQ(EmployeeNumbers(Output()), (std::vector<std::string>{"1", "3", "5"}));
  EXPECT_EQ(FLog.back(), "2 errors encountered while processing file \"" + FileName() + "\"");
  EXPECT_TRUE(FWritten) << "an entry refused by its own checks does not hold the export back";
}

TEST_F(EmployeeInterfaceFileTest, LinesAreAppendedToAnExistingFile) {
  // The file is opened for appending: two runs add two lines for employee 1 after the old line.
  WriteBytes(FileName(), "old line\r\n");
  EXPECT_TRUE(Write(Entry(1)));
  EXPECT_TRUE(WriteEmployeeInterfaceFile("5", FLogger, Directory(), FDocument, FWritten));
  const std::string output = Output();
  EXPECT_EQ(output.rfind("old line\r\n", 0), 0u);
  // substr(10) skips the 10 bytes of "old line\r\n" before splitting the appended lines.
  EXPECT_EQ(EmployeeNumbers(output.substr(10)), (std::vector<std::string>{"1", "1"}));
}

TEST_F(EmployeeInterfaceFileTest, AFileThatCannotBeOpenedFails) {
  Load(Entry(1));
  // The folder does not exist, so the file cannot be opened: the writer fails, clears the flag and
  // logs the message matched word for word, with the folder right after "directory".
  const std::string missing = FDir.File("missing");
  EXPECT_FALSE(WriteEmployeeInterfaceFile("5", FLogger, missing, FDocument, FWritten));
  EXPECT_FALSE(FWritten);
  EXPECT_EQ(FLog.back(),
            "Critical error crreating EMPJQZUB file for department 5 in directory" + missing);
}

TEST_F(EmployeeInterfaceFileTest, AFileThatCannotBeCompletedRaises) {
  // One line stays in the file's buffer, so the failing write comes only when the file is
  // completed. That raises EInOutError, and the flag preset to true ends false.
  Load(Entry(1));
  FWritten = true;
  FailingWrites failing;
  EXPECT_THROW(WriteEmployeeInterfaceFile("5", FLogger, Directory(), FDocument, FWritten),
               EInOutError);
  EXPECT_FALSE(FWritten);
}

// Enough lines to fill the file's buffer, so that writing a line fails.
TEST_F(EmployeeInterfaceFileTest, ALineThatCannotBeWrittenFailsTheEntry) {
  std::string entries;
  for (int empId = 1; empId <= 100; ++empId) entries += Entry(empId);
  Load(entries);
  FWritten = true;
  FailingWrites failing;
  // With a hundred lines a write fails while the entries are written, which counts as entry
  // errors: no exception, a false result, the flag cleared and an error count in the log.
  bool result = true;
  EXPECT_NO_THROW(result =
                      WriteEmployeeInterfaceFile("5", FLogger, Directory(), FDocument, FWritten));
  EXPECT_FALSE(result);
  EXPECT_FALSE(FWritten);
  EXPECT_NE(FLog.back().find(" errors encountered while processing file "), std::string::npos);
}

// Of 25 qualifications only the first 19 are written, and only they feed the restricted times:
// S19's 06:00 appears as fields 80 and 81, while the 07:00 of S20 to S25 never does.
TEST_F(EmployeeInterfaceFileTest, NineteenStationQualificationsAtMost) {
  std::string quals;
  for (int index = 1; index <= 25; ++index) {
    const std::string start = index == 19 ? "06:00" : index > 19 ? "07:00" : "";
    quals += StationQual("S" + std::to_string(index), std::to_string(index), start, start);
  }
  EXPECT_TRUE(Write(Entry(1, "", DepartmentBlock("5", quals))));
  const std::vector<std::string> fields =
      EmployeeLineFields(Output().substr(0, Output().size() - 2));
  // Group k starts at field 20 + 3k with station id, rating and flag; group 18 holds S19, and
  // group 19, the twentieth, stays empty.
  EXPECT_EQ(fields[20 + 3 * 18], "\"S19\"");
  EXPECT_EQ(fields[21 + 3 * 18], "19");
  EXPECT_EQ("," + fields[20 + 3 * 19] + "," + fields[21 + 3 * 19] + "," + fields[22 + 3 * 19],
            EmptyQualGroup);
  EXPECT_EQ(fields[80], "0600");
  EXPECT_EQ(fields[81], "0600");
}

TEST(EmployeeRecordReadingTest, StationQualificationsWithoutAValidRatingAreSkipped) {
  std::string quals;
  // Ratings must be whole numbers from 0 to 65535: empty, x, -1, 65536 and 1.5 are dropped, and
  // the kept ones keep their order.
  for (const char* rating : {"0", "", "x", "-1", "65536", "65535", "1.5"}) {
    quals += StationQual(std::string("R") + rating, rating, "10:00");
  }
  pugi::xml_document document;
  ASSERT_TRUE(document.load_string(Entry(1, "", DepartmentBlock("5", quals)).c_str()));
  const TEmpHolderRec record = ReadEmployeeRecord("5", document.document_element());
  ASSERT_EQ(record.NumStationQuals, 2);
  EXPECT_EQ(record.StationQuals[0].StationID, "R0");
  EXPECT_EQ(record.StationQuals[1].StationID, "R65535");
  EXPECT_EQ(record.StationQuals[1].Rating, 65535);
}

// The record of an entry with these elements, read for department 5.
TEmpHolderRec ReadRecord(const std::string& elements) {
  pugi::xml_document document;
  // EXPECT rather than ASSERT, since ASSERT needs a function returning void.
  EXPECT_TRUE(document.load_string(Entry(1, elements).c_str()));
  return ReadEmployeeRecord("5", document.document_element());
}

TEST(EmployeeRecordReadingTest, TeamNumbers) {
  // The digits of the text are read as one number, so "T-0-7" gives 07, that is 7, and leading
  // zeros do not count. Text without digits, or digits past the signed 32-bit range such as
  // 2147483648, gives 0.
  const std::vector<std::pair<std::string, std::int32_t>> cases = {
      {"<team>Team 3</team>", 3},
      {"<team>12</team>", 8},
      {"<team>T-0-7</team>", 7},
      {"<team>Grill</team>", 0},
      {"", 0},
      {"<team>4294967296</team>", 0},
      {"<team>2147483648</team>", 0},
      {"<team>000000000000000005</team>", 5},
  };
  for (const auto& [element, team] : cases) EXPECT_EQ(ReadRecord(element).Team, team) << element;
}

TEST(EmployeeRecordReadingTest, LabourClassCodes) {
  // Class names match without regard to case; an empty or missing class gives "A", as minor 9
  // does.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<laborclass>minor 4</laborclass>", "4"},
      {"<laborclass>ADULT 2</laborclass>", "B"},
      {"<laborclass>Minor 8</laborclass>", "8"},
      {"<laborclass>Minor 9</laborclass>", "A"},
      {"<laborclass/>", "A"},
      {"", "A"},
  };
  for (const auto& [element, code] : cases) {
    EXPECT_EQ(ReadRecord(element).LabourClass, code) << element;
  }
}

TEST(EmployeeRecordReadingTest, OnlyExactlyFalseSalariedHasAWage) {
  // Only salaried text that trims to exactly "false" gives a wage, kept to four decimal places:
  // 9.25 is 92500 at scale 4, and 2.50001 becomes 25000. A comma as decimal point or an empty wage
  // gives none.
  const std::vector<std::pair<std::string, std::optional<Decimal>>> cases = {
      {"<salaried>false</salaried><wage>9.25</wage>", Decimal{92500, 4}},
      {"<salaried> false </salaried><wage>2.50001</wage>", Decimal{25000, 4}},
      {"<salaried>False</salaried><wage>9.25</wage>", std::nullopt},
      {"<salaried>true</salaried><wage>9.25</wage>", std::nullopt},
      {"<wage>9.25</wage>", std::nullopt},
      {"<salaried>false</salaried><wage/>", std::nullopt},
      {"<salaried>false</salaried><wage>9,25</wage>", std::nullopt},
  };
  for (const auto& [elements, wage] : cases) {
    EXPECT_EQ(ReadRecord(elements).WageVal, wage) << elements;
  }
}

TEST(EmployeeRecordReadingTest, HoursAreRoundedHalfToEven) {
  // Ties go to the even number, 7.5 to 8 and 6.5 to 6, but 2.50001 is past the tie and goes up to
  // 3; text that is no number leaves both hours unset.
  const std::vector<std::pair<std::string, std::optional<std::int64_t>>> cases = {
      {"7.5", 8}, {"6.5", 6}, {"2.50001", 3}, {"40", 40}, {"", std::nullopt}, {"x", std::nullopt},
  };
  for (const auto& [text, hours] : cases) {
    const TEmpHolderRec record = ReadRecord("<regminhours>" + text + "</regminhours><regmaxhours>" +
                                            text + "</regmaxhours>");
    EXPECT_EQ(record.MinHours, hours) << text;
    EXPECT_EQ(record.MaxHours, hours) << text;
  }
}

TEST(EmployeeRecordReadingTest, FlagsEmailAndNumber) {
  // Flags are true only for text that trims to true in any case, so "yes" and an empty element are
  // false. An empty email element gives an empty string and a missing one gives no value, while an
  // empid with a letter gives 0.
  TEmpHolderRec record =
      ReadRecord("<cermgr>True</cermgr><fulltime> TRUE </fulltime><emailaddress/>");
  EXPECT_TRUE(record.CertMgr);
  EXPECT_TRUE(record.FullTime);
  EXPECT_EQ(record.EmailAddress, std::optional<std::string>(""));

  record = ReadRecord("<cermgr>yes</cermgr><fulltime/>");
  EXPECT_FALSE(record.CertMgr);
  EXPECT_FALSE(record.FullTime);
  EXPECT_EQ(record.EmailAddress, std::nullopt);

  pugi::xml_document document;
  ASSERT_TRUE(document.load_string("<employeeentry><empid>12a</empid></employeeentry>"));
  EXPECT_EQ(ReadEmployeeRecord("5", document.document_element()).IDNumber, 0);
}

TEST(EmployeeRecordReadingTest, RestrictedTimesTakeTheLastValidOne) {
  const TEmpHolderRec record = ReadRecord("");
  // Without qualifications both times are 0000.
  EXPECT_EQ(TimeToHHMM(record.RestrictedStart), "0000");
  pugi::xml_document document;
  ASSERT_TRUE(
      document.load_string(Entry(1, "",
                                 DepartmentBlock("5", StationQual("A", "1", "09:00", "10:00") +
                                                          StationQual("B", "1", "11:00", "x") +
                                                          StationQual("C", "1", "", "24:00")))
                               .c_str()));
  const TEmpHolderRec read = ReadEmployeeRecord("5", document.document_element());
  // Start and finish are each the last valid one: C's empty start leaves B's 11:00, and B's "x"
  // and C's 24:00 leave A's 10:00 as finish.
  EXPECT_EQ(TimeToHHMM(read.RestrictedStart), "1100");
  EXPECT_EQ(TimeToHHMM(read.RestrictedFinish), "1000");
}

TEST(ShiftLimitsTest, ReadingStopsAtTheFirstInvalidNumber) {
  // Limits are read in the order week, weekend, total, in-row, whatever the element order. A
  // missing or empty value gives 0 and reading goes on, but a value that is no number or lies
  // outside 0 to 65535 stops it and leaves the rest 0.
  const std::vector<std::pair<std::string, std::vector<int>>> cases = {
      {"<week>5</week><weekend>x</weekend><total>7</total><inrow>1</inrow>", {5, 0, 0, 0}},
      {"<week>5</week><weekend/><total>7</total><inrow>65535</inrow>", {5, 0, 7, 65535}},
      {"<inrow>2</inrow><total>3</total><week>1</week>", {1, 0, 3, 2}},
      {"<week>-1</week><total>3</total>", {0, 0, 0, 0}},
      {"<week>1</week><weekend>65536</weekend><total>3</total>", {1, 0, 0, 0}},
  };
  for (const auto& [children, expected] : cases) {
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(
        ("<employeeentry><regcloses>" + children + "</regcloses></employeeentry>").c_str()));
    // The 9s are overwritten in every case, so no field keeps its earlier value.
    ShiftLimitRec limits{9, 9, 9, 9};
    ReadShiftLimits(document.document_element(), "regcloses", limits);
    EXPECT_EQ((std::vector<int>{limits.Week, limits.Weekend, limits.Total, limits.InRow}), expected)
        << children;
    // Reading the absent regshifts then sets all four to 0.
    ReadShiftLimits(document.document_element(), "regshifts", limits);
    EXPECT_EQ((std::vector<int>{limits.Week, limits.Weekend, limits.Total, limits.InRow}),
              (std::vector<int>{0, 0, 0, 0}));
  }
}

}  // namespace

}  // namespace faldine
