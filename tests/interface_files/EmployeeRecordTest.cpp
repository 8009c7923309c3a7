/*
 * Checks two directions of the employee interface. EmployeeLine turns a TEmpHolderRec into one
 * comma-separated line, and ReadEmployeeAvailability fills a record's regular and alternate
 * availability lists from an XML employee entry. Line builds the export format settings and the
 * line, and Fields splits that line with EmployeeLineFields, so each test can read a field by its
 * fixed position. FullRecord fills every list to its limit and puts commas in the texts, to show
 * that the field count does not move. ReadAvailabilityTest loads a small pugixml document, presets
 * the counts, runs the reader and renders each used span as text for comparison.
 */
#include "interface_files/EmployeeRecord.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "interface_files/EmployeeLineFields.h"
#include "xml/QORCommon.h"

namespace faldine {

namespace {

// Positions (from 0) of fields of the line.
constexpr std::size_t kFirstNameField = 5;
constexpr std::size_t kMiddleNameField = 6;
constexpr std::size_t kLastNameField = 7;
constexpr std::size_t kScheduleNameField = 8;
constexpr std::size_t kPhoneField = 9;
constexpr std::size_t kHireDateField = 10;
constexpr std::size_t kReleaseDateField = 11;
constexpr std::size_t kPayTypeField = 14;
constexpr std::size_t kWageField = 15;
// Station qualifications take 20 groups of 3 fields, 20 to 79. The restricted start and finish
// follow at 80 and 81, then sixteen numbers from 82 and two dates at 98 and 99.
constexpr std::size_t kFirstStationField = 20;
// Regular availability fills 15 groups of 11 fields, 100 to 264. One flag field at 265 sits
// between the lists, so the alternate list starts at 100 + 165 + 1 = 266 and ends at 430.
constexpr std::size_t kFirstRegularGroupField = 100;
constexpr std::size_t kFirstAlternateGroupField = 266;
constexpr std::size_t kEmailField = 434;
// 435 = 20 leading fields + 60 + 2 + 16 + 2 + 165 + 1 + 165 + 4 trailing ones, the last of which
// is the email at 434.
constexpr std::size_t kFieldCount = 435;

// The result is dereferenced unchecked, so tests pass only valid hours and minutes.
DateTime Time(int hour, int minute) { return *DateTime::FromTime(hour, minute); }

// Each call starts from freshly initialised export settings. The department given here is written
// as field 1, as the "C",12 start of the expected lines shows.
std::string Line(const TEmpHolderRec& record, const std::string& deptId = "12") {
  FormatSettings settings;
  InitExportFormatSettings(settings);
  return EmployeeLine(deptId, record, settings);
}

// Splitting respects quotes, so a free text holding commas still counts as one field.
std::vector<std::string> Fields(const TEmpHolderRec& record) {
  return EmployeeLineFields(Line(record));
}

// The 11 fields of availability group `group` of the list starting at `firstField`,
// joined by commas.
std::string AvailabilityGroup(const TEmpHolderRec& record, std::size_t firstField,
                              std::size_t group) {
  // The whole line is rebuilt and split for each group. Each field gets a leading comma, so the
  // result compares directly with EmptyAvailGroup; group 1 from 266, for example, reads fields 277
  // to 287.
  const std::vector<std::string> fields = Fields(record);
  std::string text;
  for (std::size_t field = firstField + 11 * group; field < firstField + 11 * (group + 1);
       ++field) {
    text += "," + fields[field];
  }
  return text;
}

// A record with every list and field in use, free texts with commas and quotes.
TEmpHolderRec FullRecord() {
  TEmpHolderRec record;
  // A negative identifier and texts with commas and quotes stress the quoting of the line.
  record.IDNumber = -7;
  record.FirstName = "Ann, Marie";
  record.LastName = "Smith, Jones";
  record.ScheduleName = "Ann \"A, S\"";
  record.Phone = "555, 1";
  record.EmailAddress = "a,b@example.com";
  record.HireDate = *DateTime::FromDate(2021, 7, 3);
  record.WageVal = Decimal{75000, 4};
  record.MinHours = 20;
  record.Qualified = true;
  record.NumStationQuals = MaxStationQuals;
  // Every slot is marked in use, each with a station text holding a comma.
  for (StationQualRec& qual : record.StationQuals) qual = {"GRILL, 2", 65535, true};
  // Each of the MaxAvails rounds adds one fixed regular span and one plain alternate span, so both
  // lists end full.
  for (int index = 0; index < MaxAvails; ++index) {
    AddFixedAvailability(record.RegAvails, record.NumRegAvails, 8, "FRY", Time(8, 0), Time(17, 0));
    AddAvailability(record.AltAvails, record.NumAltAvails, 1, Time(6, 0), Time(12, 30));
  }
  return record;
}

TEST(EmployeeLineTest, AResetRecordIsWrittenWithEveryDefaultAndEmptyGroup) {
  // A default record still writes every field: 20 empty qualification groups, 15 empty groups in
  // each availability list, zero times as 0000 and zero dates as 000000.
  const std::string expected = R"("C",12,0,0,"","","","")"
                               R"(,"","",000000,000000,0,0,"S",0.00,0,"N","N","")" +
                               Repeated(EmptyQualGroup, 20) + ",0000,0000" + Repeated(",0", 16) +
                               ",000000,000000" + Repeated(EmptyAvailGroup, 15) + R"(,"N")" +
                               Repeated(EmptyAvailGroup, 15) + R"(,"N","N","N","")";
  EXPECT_EQ(Line(TEmpHolderRec{}), expected);
}

TEST(EmployeeLineTest, EveryLineHas435FieldsOutsideQuotes) {
  // Commas inside the quoted texts of FullRecord must not add fields, and full lists must take no
  // more room than the padding of the empty record.
  EXPECT_EQ(Fields(TEmpHolderRec{}).size(), kFieldCount);
  EXPECT_EQ(Fields(FullRecord()).size(), kFieldCount);
}

TEST(EmployeeLineTest, QuotesBecomeSingleQuotesInTheFreeTextsOnly) {
  TEmpHolderRec record;
  record.FirstName = "A\"b";
  record.MiddleName = "\"";
  record.LastName = "C\"d";
  record.ScheduleName = "E\"f";
  record.Phone = "5\"5";
  record.EmailAddress = "g\"h";
  record.NumStationQuals = 1;
  record.StationQuals[0].StationID = "I\"J";
  AddFixedAvailability(record.RegAvails, record.NumRegAvails, 1, "K\"L", Time(8, 0), Time(9, 0));
  const std::string line = Line(record);
  // Each free text has its double quote turned into an apostrophe. The fixed station of an
  // availability group keeps its double quote, as the last text "K"L" shows.
  for (const char* text : {R"("A'b")", R"("'")", R"("C'd")", R"("E'f")", R"("5'5")", R"("g'h")",
                           R"("I'J")", R"("K"L")"}) {
    EXPECT_NE(line.find(text), std::string::npos) << text;
  }
}

TEST(EmployeeLineTest, NamesAreCutInCharacters) {
  struct Case {
    const char* Name;
    std::string First, Middle, Last;
    std::string ExpectedFirst, ExpectedMiddle, ExpectedLast;
  };
  // Names are cut to 10 characters for the first name, 1 for the middle and 19 for the last.
  // "Maximiliana" (11) loses its final a, and the 25-letter last name keeps its first 19. Each
  // accented letter counts as one character, so no letter is split.
  const std::vector<Case> cases = {
      {"plain letters", "Maximiliana", "Anne", "Abcdefghijklmnopqrstuvwxy", "\"Maximilian\"",
       "\"A\"", "\"Abcdefghijklmnopqrs\""},
      {"accented letters are cut between characters", "ÉÉÉÉÉÉÉÉÉÉÉÉÉÉ", "Éva",
       "ÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖ", "\"ÉÉÉÉÉÉÉÉÉÉ\"", "\"É\"", "\"ÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖÖ\""},
      {"short names stay whole", "Al", "", "Li", "\"Al\"", "\"\"", "\"Li\""},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Name);
    TEmpHolderRec record;
    record.FirstName = test.First;
    record.MiddleName = test.Middle;
    record.LastName = test.Last;
    const std::vector<std::string> fields = Fields(record);
    EXPECT_EQ(fields[kFirstNameField], test.ExpectedFirst);
    EXPECT_EQ(fields[kMiddleNameField], test.ExpectedMiddle);
    EXPECT_EQ(fields[kLastNameField], test.ExpectedLast);
  }
}

// Unlike the names, a 31-character schedule name, the phone and a long email pass uncut.
TEST(EmployeeLineTest, ScheduleNamePhoneAndEmailAreWrittenWhole) {
  TEmpHolderRec record;
  record.ScheduleName = "A schedule name of thirty chars";
  record.Phone = "+1 555 0100 200 300";
  record.EmailAddress = "a.very.long.address@example.com";
  const std::vector<std::string> fields = Fields(record);
  EXPECT_EQ(fields[kScheduleNameField], "\"A schedule name of thirty chars\"");
  EXPECT_EQ(fields[kPhoneField], "\"+1 555 0100 200 300\"");
  EXPECT_EQ(fields[kEmailField], "\"a.very.long.address@example.com\"");
}

TEST(EmployeeLineTest, DatesAndWages) {
  TEmpHolderRec record;
  record.HireDate = *DateTime::FromDate(2021, 7, 3);
  record.ReleaseDate = *DateTime::FromDate(2009, 12, 31);
  record.WageVal = Decimal{75000, 4};
  std::vector<std::string> fields = Fields(record);
  // Dates are written as month, day and two-digit year: 2021-07-03 gives 070321.
  EXPECT_EQ(fields[kHireDateField], "070321");
  EXPECT_EQ(fields[kReleaseDateField], "123109");
  // A set wage gives the pay type "W" in place of the reset record's "S". Decimal{75000, 4} is
  // 7.5000, written with two decimals as 7.50.
  EXPECT_EQ(fields[kPayTypeField], "\"W\"");
  EXPECT_EQ(fields[kWageField], "7.50");

  // Half a cent is written rounded up, as a person reads it.
  record.WageVal = Decimal{92550, 4};
  // 9.2550 is 9.25 plus that half cent, giving 9.26.
  EXPECT_EQ(Fields(record)[kWageField], "9.26");

  record.WageVal = Decimal{0, 4};
  fields = Fields(record);
  EXPECT_EQ(fields[kPayTypeField], "\"W\"") << "a wage of 0 is still a wage";
  EXPECT_EQ(fields[kWageField], "0.00");
}

TEST(EmployeeLineTest, StationQualificationsAreFilledUpToTwentyGroups) {
  TEmpHolderRec record;
  // Only the first NumStationQuals slots are written, so slot 3 leaves no trace. A true flag
  // writes "Y" and a false one "N", and 17 empty groups pad the three to 20. The restricted times
  // follow directly as HHMM, 09:05 as 0905.
  record.NumStationQuals = 3;
  record.StationQuals[0] = {"GRILL", 50, true};
  record.StationQuals[1] = {"FRY", 0, false};
  record.StationQuals[2] = {"", 65535, false};
  record.StationQuals[3] = {"UNUSED", 1, true};
  record.RestrictedStart = Time(9, 5);
  record.RestrictedFinish = Time(23, 59);
  const std::string line = Line(record);
  const std::string expected = R"(,"GRILL",50,"Y","FRY",0,"N","",65535,"N")" +
                               Repeated(EmptyQualGroup, 17) + ",0905,2359,0,0,";
  EXPECT_NE(line.find(expected), std::string::npos);
  EXPECT_EQ(line.find("UNUSED"), std::string::npos);
}

TEST(EmployeeLineTest, AvailabilityGroupsCarryDayAndClassCodes) {
  // Days 1 to 8 map to the letters M, T, W, R, F, A, U and H. A plain span gets class "A" with no
  // station, and a fixed one gets class "F" with its station.
  const std::vector<std::pair<ZUBDayRange, std::string>> days = {
      {1, "M"}, {2, "T"}, {3, "W"}, {4, "R"}, {5, "F"}, {6, "A"}, {7, "U"}, {8, "H"}};
  for (const auto& [day, code] : days) {
    TEmpHolderRec record;
    AddAvailability(record.RegAvails, record.NumRegAvails, day, Time(8, 0), Time(17, 0));
    EXPECT_EQ(AvailabilityGroup(record, kFirstRegularGroupField, 0),
              ",\"N\",\"" + code + R"(",0800,1700,"A","","",0000,0000,"","")")
        << int{day};
  }
  TEmpHolderRec record;
  AddFixedAvailability(record.AltAvails, record.NumAltAvails, 3, "GRILL", Time(6, 30), Time(14, 0));
  EXPECT_EQ(AvailabilityGroup(record, kFirstAlternateGroupField, 0),
            R"(,"N","W",0630,1400,"F","GRILL","",0000,0000,"","")");
  // Only one alternate span was added, so the second alternate group and the whole regular list
  // stay padding.
  EXPECT_EQ(AvailabilityGroup(record, kFirstAlternateGroupField, 1), EmptyAvailGroup);
  EXPECT_EQ(AvailabilityGroup(record, kFirstRegularGroupField, 0), EmptyAvailGroup);
}

TEST(EmployeeAvailabilityTest, ASpanBeyondFifteenIsDropped) {
  EmpAvailArray list;
  std::int32_t count = 0;
  for (int index = 0; index < MaxAvails; ++index) {
    AddAvailability(list, count, 1, Time(8, 0), Time(9, 0));
  }
  // The list already holds MaxAvails spans, so the fixed span is dropped: the count stays put and
  // no slot takes its station.
  AddFixedAvailability(list, count, 2, "LAST", Time(10, 0), Time(11, 0));
  EXPECT_EQ(count, MaxAvails);
  for (const EmpAvailRec& span : list) EXPECT_EQ(span.FixedStation, "");
}

// Reads the availability of an employee entry whose "availability" holds `entries`.
class ReadAvailabilityTest : public ::testing::Test {
 protected:
  void Read(const std::string& entries, const std::string& deptId = "5") {
    const std::string xml =
        "<employeeentry><availability>" + entries + "</availability></employeeentry>";
    // An ASSERT in a void helper returns from Read only, and the test body then goes on with stale
    // state.
    ASSERT_TRUE(FDocument.load_string(xml.c_str()));
    // Counts left from an earlier read must not survive.
    FRecord.NumRegAvails = FRecord.NumAltAvails = 3;
    ReadEmployeeAvailability(deptId, FDocument.document_element(), FRecord);
  }

  // Each used span as "day start-finish class station".
  static std::vector<std::string> Spans(const EmpAvailArray& list, std::int32_t count) {
    // A span without a station ends in a trailing space, as in "1 0800-1700 1 ".
    std::vector<std::string> spans;
    for (std::int32_t index = 0; index < count; ++index) {
      const EmpAvailRec& span = list[static_cast<std::size_t>(index)];
      spans.push_back(std::to_string(span.Day) + " " + TimeToHHMM(span.Start) + "-" +
                      TimeToHHMM(span.Finish) + " " + std::to_string(span.AvailClass) + " " +
                      span.FixedStation);
    }
    return spans;
  }
  std::vector<std::string> Regular() const {
    return Spans(FRecord.RegAvails, FRecord.NumRegAvails);
  }
  std::vector<std::string> Alternate() const {
    return Spans(FRecord.AltAvails, FRecord.NumAltAvails);
  }

  pugi::xml_document FDocument;
  TEmpHolderRec FRecord;
};

// An empty deptId writes an empty departmentid element.
std::string Available(const std::string& type, const std::string& day,
                      const std::string& deptId = "", const std::string& start = "08:00") {
  return "<available><departmentid>" + deptId + "</departmentid><type>" + type + "</type><day>" +
         day + "</day><starttime>" + start +
         "</starttime><finishtime>17:00</finishtime></available>";
}

std::string Segment(const std::string& day, const std::string& station,
                    const std::string& deptId = "") {
  return "<segment><departmentid>" + deptId + "</departmentid><day>" + day +
         "</day><starttime>07:00</starttime><finishtime>13:00</finishtime><station>" + station +
         "</station></segment>";
}

std::string Fixed(const std::string& type, const std::string& segments,
                  const std::string& deptId = "") {
  return "<fixed><departmentid>" + deptId + "</departmentid><type>" + type + "</type>" + segments +
         "</fixed>";
}

TEST_F(ReadAvailabilityTest, RegularAndAlternateFillUpIndependently) {
  std::string entries;
  // Sixteen regular entries fill the regular list to 15 and the last is dropped, yet the full
  // regular list does not stop the alternate entry. Type and day are read ignoring case, and HOL
  // is day 8.
  for (int index = 0; index < 16; ++index) entries += Available("regular", "mon");
  entries += Available("Alternate", "HOL");
  Read(entries);
  EXPECT_EQ(Regular(), std::vector<std::string>(15, "1 0800-1700 1 "));
  EXPECT_EQ(Alternate(), std::vector<std::string>{"8 0800-1700 1 "});
}

TEST_F(ReadAvailabilityTest, BookoffTemporaryAndUnknownEntriesAddNothing) {
  // Only the available entry of type REGULAR for Friday (day 5) is kept. A bookoff, the temporary
  // and empty types, an unknown element, text and a comment all add nothing.
  Read(
      "<bookoff><departmentid/><type>regular</type><day>mon</day><starttime>08:00</starttime>"
      "<finishtime>17:00</finishtime></bookoff>" +
      Available("temporary", "tue") + Available("", "wed") +
      "<note><type>regular</type><day>thu</day><starttime>08:00</starttime>"
      "<finishtime>17:00</finishtime></note>text<!-- comment -->" +
      Available("REGULAR", "fri"));
  EXPECT_EQ(Regular(), std::vector<std::string>{"5 0800-1700 1 "});
  EXPECT_TRUE(Alternate().empty());
}

TEST_F(ReadAvailabilityTest, DepartmentsAreComparedAsTextIgnoringCase) {
  // For department 5, "005" and "7" are passed over, while "5" and an empty departmentid are kept,
  // giving days 2 and 3. The comparison is on text, not numbers, and an empty department matches
  // any.
  Read(Available("regular", "mon", "005") + Available("regular", "tue", "5") +
       Available("regular", "wed", "") + Available("regular", "thu", "7"));
  EXPECT_EQ(Regular(), (std::vector<std::string>{"2 0800-1700 1 ", "3 0800-1700 1 "}));

  // Case and surrounding blanks are ignored: "grill" and " GRILL " both match "Grill".
  Read(Available("regular", "mon", "grill") + Available("regular", "tue", " GRILL "), "Grill");
  EXPECT_EQ(Regular(), (std::vector<std::string>{"1 0800-1700 1 ", "2 0800-1700 1 "}));
}

TEST_F(ReadAvailabilityTest, FixedSegmentsOfTheDepartmentAreAddedUpperCased) {
  // Each segment's own departmentid decides. The fixed entry's departmentid of 7 does not exclude
  // its segments, so Monday and Wednesday are kept for department 5, while the Tuesday segment of
  // 7 is dropped. Fixed segments get class 3 and an upper-cased station.
  Read(Fixed("regular",
             Segment("mon", "grill") + Segment("tue", "Fry", "7") + Segment("wed", "dish", "5"),
             "7") +
       Fixed("alternate", Segment("sun", "Bar")));
  EXPECT_EQ(Regular(), (std::vector<std::string>{"1 0700-1300 3 GRILL", "3 0700-1300 3 DISH"}));
  EXPECT_EQ(Alternate(), std::vector<std::string>{"7 0700-1300 3 BAR"});
}

TEST_F(ReadAvailabilityTest, AFailingEntryKeepsWhatWasAddedAndTheWalkGoesOn) {
  // The bad day "xyz" ends the fixed entry, so its Wednesday segment is lost while Monday stays.
  // The start "8:00" and the day "monday" each fail their own entry, and Friday after them is
  // still read.
  Read(Fixed("regular", Segment("mon", "A") + Segment("xyz", "B") + Segment("wed", "C")) +
       Available("regular", "tue", "", "8:00") + Available("regular", "monday") +
       Available("regular", "fri"));
  EXPECT_EQ(Regular(), (std::vector<std::string>{"1 0700-1300 3 A", "5 0800-1700 1 "}));
}

TEST_F(ReadAvailabilityTest, AnEntryWithoutAvailabilityHasNone) {
  // A processing instruction named availability is no availability element. Both counts still end
  // at 0, where 2 was preset.
  ASSERT_TRUE(FDocument.load_string("<employeeentry><?availability x?></employeeentry>"));
  FRecord.NumRegAvails = 2;
  ReadEmployeeAvailability("5", FDocument.document_element(), FRecord);
  EXPECT_EQ(FRecord.NumRegAvails, 0);
  EXPECT_EQ(FRecord.NumAltAvails, 0);
}

}  // namespace

}  // namespace faldine
