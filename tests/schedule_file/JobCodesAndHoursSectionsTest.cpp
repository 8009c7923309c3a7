/*
 * Checks the job-codes and open-closing-hours writers. Each test builds a schedule document with
 * one department, runs a writer through RunSection, and compares the whole output with the
 * writer's fixed comment block followed by its data lines. The job-code tests show how each
 * station becomes one quoted line: a print order, a job character picked from the free letters, a
 * unit-producing flag, a rating in tens and a cleaned description. The hours tests show which day
 * entries are read and how a day number becomes a Sunday-based ordinal counted from the Wednesday
 * start. They also show how failing entries turn into error lines, written before the seven day
 * lines.
 */
#include "schedule_file/JobCodesAndHoursSections.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SectionTestSupport.h"

namespace faldine {

namespace {

// A schedule whose one department (id 7) holds `content`.
std::string Department(std::string_view content) {
  // Department id 7 is fixed, so every helper below wraps its children in this same single
  // department.
  return "<schedule><scheduledepts><scheduledept><departmentid>7</departmentid>" +
         std::string(content) + "</scheduledept></scheduledepts></schedule>";
}

// --- [JobCodes]

const std::string kJobCodesBlock = Lines({
    "",
    "[JobCodes]",
    "; This section documents system job codes.",
    "",
    "; Line format: Job Code, Print order, Job Character, Unit Producing (1=true,",
    ";  0=false), Req Rating, Description.",
    "",
});

// A department whose stations hold these children, in order.
std::string Stations(const std::vector<std::string>& stations) {
  std::string xml = "<deptstations>";
  // Each string becomes the inner text of its own deptstation, so one string describes one
  // station.
  for (const std::string& station : stations) xml += "<deptstation>" + station + "</deptstation>";
  return Department(xml + "</deptstations>");
}

// Stations go in the order given, so the expected print orders follow the vector positions,
// starting at 1.
std::string JobCodes(const std::vector<std::string>& stations) {
  return RunSection(WriteJobCodesSection, Stations(stations));
}

// The job characters of the lines written, in order.
std::string JobCharacters(const std::string& output) {
  // Skips the fixed comment block so only data lines remain. A line opens with the quoted job code
  // and the unquoted print order, so the first comma-quote pair comes just before the job
  // character. For example, in "grill",1,"G" that pair is the one before G.
  std::istringstream lines(output.substr(kJobCodesBlock.size()));
  std::string characters;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t field = line.find(",\"") + 2;  // after job code and print order
    characters += line.at(field);
  }
  return characters;
}

TEST(JobCodesSectionTest, WritesTheCommentBlockThenOneLinePerStation) {
  // The second station finds G taken and gets H. 7up has no leading letter, so its search starts
  // at A. TRUE marks unit producing, 25 is written 2.5, and a missing or non-integer rating gives
  // 2.0. Both quote kinds leave the description, while its comma stays inside the quotes.
  EXPECT_EQ(JobCodes({
                "<id>grill</id><rating>25</rating><variable>TRUE</variable>"
                "<description>Fry's \"Special\"</description>",
                "<id>Grill</id><description>Burgers, fries</description>",
                "<id>7up</id><rating>abc</rating><variable>false</variable>",
            }),
            kJobCodesBlock + Lines({
                                 R"("grill",1,"G",1,2.5,"Frys Special")",
                                 R"("Grill",2,"H",0,2.0,"Burgers, fries")",
                                 R"("7up",3,"A",0,2.0,"")",
                             }));
}

TEST(JobCodesSectionTest, AStationWithoutIdWritesNothingButUsesUpItsPrintOrder) {
  // A blank id after trimming and a missing id both write no line, yet each still takes a print
  // order, so b is written with 4 rather than 2.
  EXPECT_EQ(JobCodes({"<id>a</id>", "<id> </id><rating>30</rating>", "<rating>30</rating>",
                      "<id>b</id>"}),
            kJobCodesBlock + Lines({
                                 R"("a",1,"A",0,2.0,"")",
                                 R"("b",4,"B",0,2.0,"")",
                             }));
}

TEST(JobCodesSectionTest, JobCharactersStartAtTheIdsFirstLetterAndTakeTheNextFreeOne) {
  std::vector<std::string> twentySeven;  // S..Z, A..R, then all are taken
  for (int i = 0; i < 26; ++i) twentySeven.push_back("<id>s" + std::to_string(i) + "</id>");
  // With every letter now taken, this 27th id gets its own starting letter Q again, as the last
  // expected character shows.
  twentySeven.push_back("<id>q27</id>");
  struct Case {
    std::vector<std::string> Stations;
    const char* Characters;
  };
  // In the second case, Zulu and z find Z taken and wrap past it. In the third case, neither the
  // accented first letter nor the underscore is an ASCII letter, so both search from A; Apple then
  // finds A and B taken and gets C.
  const Case cases[] = {
      {{"<id>grill</id>", "<id>Grill</id>", "<id>7up</id>"}, "GHA"},
      {{"<id>zebra</id>", "<id>Zulu</id>", "<id>z</id>"}, "ZAB"},          // after Z comes A
      {{"<id>\u00e9clair</id>", "<id>_x</id>", "<id>Apple</id>"}, "ABC"},  // ASCII letters only
      {twentySeven, "STUVWXYZABCDEFGHIJKLMNOPQRQ"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JobCharacters(JobCodes(c.Stations)), c.Characters);
  }
}

// The rating must be a whole integer. 2.5, text or a number this large all give the default, while
// a negative value is kept and surrounding spaces are ignored. For example, 123 becomes 12.3 and
// -5 becomes -0.5.
TEST(JobCodesSectionTest, StationFieldsFollowTheDocument) {
  struct Case {
    const char* Station;
    const char* Line;
  };
  const Case cases[] = {
      // Required rating in tens, 20 when missing or no integer.
      {"<id>GR</id><rating>25</rating>", R"("GR",1,"G",0,2.5,"")"},
      {"<id>GR</id><rating></rating>", R"("GR",1,"G",0,2.0,"")"},
      {"<id>GR</id><rating>abc</rating>", R"("GR",1,"G",0,2.0,"")"},
      {"<id>GR</id><rating>2.5</rating>", R"("GR",1,"G",0,2.0,"")"},
      {"<id>GR</id><rating>99999999999</rating>", R"("GR",1,"G",0,2.0,"")"},
      {"<id>GR</id><rating>-5</rating>", R"("GR",1,"G",0,-0.5,"")"},
      {"<id>GR</id><rating> 0 </rating>", R"("GR",1,"G",0,0.0,"")"},
      {"<id>GR</id><rating>123</rating>", R"("GR",1,"G",0,12.3,"")"},
      // Unit producing: "true" in any letter case.
      {"<id>GR</id><variable>true</variable>", R"("GR",1,"G",1,2.0,"")"},
      {"<id>GR</id><variable>True</variable>", R"("GR",1,"G",1,2.0,"")"},
      {"<id>GR</id><variable> tRUE </variable>", R"("GR",1,"G",1,2.0,"")"},
      {"<id>GR</id><variable>1</variable>", R"("GR",1,"G",0,2.0,"")"},
      {"<id>GR</id><variable>yes</variable>", R"("GR",1,"G",0,2.0,"")"},
      // Quotes of both kinds removed from the description, nothing else.
      {"<id>GR</id><description>Fry's Special</description>", R"("GR",1,"G",0,2.0,"Frys Special")"},
      {"<id>GR</id><description>&quot;Big&quot; 'n' Tasty</description>",
       R"("GR",1,"G",0,2.0,"Big n Tasty")"},
      {"<id>GR</id><description> a, b; c </description>", R"("GR",1,"G",0,2.0,"a, b; c")"},
      // The id as it stands, trimmed; a lower-case first letter starts at its capital.
      {"<id> fries </id>", R"("fries",1,"F",0,2.0,"")"},
  };
  for (const Case& c : cases) {
    // Each station runs alone, so its print order is 1 and its job character is the capital of its
    // first letter.
    EXPECT_EQ(JobCodes({c.Station}), kJobCodesBlock + Lines({c.Line})) << c.Station;
  }
}

// --- [OpenClosingHours]

const std::string kOpenClosingHoursBlock = Lines({
    "",
    "[OpenClosingHours]",
    "; This section contains information on the opening and closing",
    "; hours of the restaurant. Ordinal of day (Sunday=0, .., Saturday = 6),",
    "; Times are in 24 hour notation. Midnight is 0000. A time in the closing",
    "; hour field that is earlier than the time in the opening hour field indicates",
    "; the next day. If the restaurant is closed for a particular day, then the entry",
    "; for open and closing time will be -1.",
    "",
    "; Line format: Day, Open, Close",
    "",
});

struct DeptDay {
  std::string IsOpen = "true";
  std::string DayNum = "0";
  std::string Open = "2024-03-06T06:00";
  std::string Close = "2024-03-06T17:00";
};

// Runs the section on these day entries; the schedule starts on Wednesday 2024-03-06 04:00.
std::string OpenClosingHours(const std::vector<DeptDay>& days) {
  std::string xml = "<deptdays>";
  for (const DeptDay& day : days) {
    // Every field goes in as given, so a test can put any text, even an empty one, in each
    // element.
    xml += "<deptday><isopen>" + day.IsOpen + "</isopen><daynum>" + day.DayNum + "</daynum><open>" +
           day.Open + "</open><close>" + day.Close + "</close></deptday>";
  }
  return RunSection(WriteOpenClosingHoursSection, Department(xml + "</deptdays>"));
}

// The seven day lines, Sunday first: "-1,-1" for a day not in `hours`.
std::string DayLines(const std::map<int, std::string>& hours) {
  std::string lines;
  for (int ordinal = 0; ordinal < 7; ++ordinal) {
    const auto found = hours.find(ordinal);
    // Times are expected without leading zeros: 06:00 appears as 600 and midnight as 0.
    lines +=
        std::to_string(ordinal) + "," + (found == hours.end() ? "-1,-1" : found->second) + "\r\n";
  }
  return lines;
}

TEST(OpenClosingHoursSectionTest, WritesTheBlockErrorsWithTheirPositionsThenSevenDays) {
  // Entry numbers count every deptday from zero, closed ones included. Entry 1 is closed and
  // silent, while entries 2, 3 and 4 fail on a non-integer day number, a space in place of T, and
  // an empty close. Day number 4 from Wednesday lands on Sunday, where the seconds are dropped and
  // a next-day midnight close is written 0. Day number 5 lands on Monday, with a 01:30 close
  // written 130.
  EXPECT_EQ(OpenClosingHours({
                {"true", "0", "2024-03-06T06:30", "2024-03-06T23:00"},
                {"TRUE", "1", "2024-03-07T06:00", "2024-03-07T23:00"},  // closed, no error
                {"true", "x", "2024-03-07T06:00", "2024-03-07T23:00"},
                {"true", "2", "2024-03-08 06:00", "2024-03-08T23:00"},
                {"true", "3", "2024-03-09T06:00", ""},
                {"true", "4", "2024-03-10T10:00:59", "2024-03-11T00:00"},  // closes at midnight
                {"true", "5", "2024-03-11T06:00", "2024-03-12T01:30"},     // closes after midnight
            }),
            kOpenClosingHoursBlock + Lines({
                                         "; Error encountered hours for entry number 2",
                                         "; Error encountered hours for entry number 3",
                                         "; Error encountered hours for entry number 4",
                                         "0,1000,0",
                                         "1,600,130",
                                         "2,-1,-1",
                                         "3,630,2300",
                                         "4,-1,-1",
                                         "5,-1,-1",
                                         "6,-1,-1",
                                     }));
}

TEST(OpenClosingHoursSectionTest, OpenOnlyWhenIsOpenIsExactlyTrueOnceTrimmed) {
  // Only the lower-case word counts, with spaces, tabs and newlines around it ignored. TRUE, True,
  // an empty text or true1 turn the default Wednesday entry into a closed one, leaving all seven
  // lines at -1,-1.
  struct Case {
    const char* IsOpen;
    bool Open;
  };
  const Case cases[] = {
      {"true", true},  {" true ", true}, {"\ttrue\n", true}, {"TRUE", false},
      {"True", false}, {"", false},      {"1", false},       {"true1", false},
  };
  for (const Case& c : cases) {
    const std::map<int, std::string> wednesday = {{3, "600,1700"}};
    EXPECT_EQ(OpenClosingHours({DeptDay{.IsOpen = c.IsOpen}}),
              kOpenClosingHoursBlock + DayLines(c.Open ? wednesday : std::map<int, std::string>{}))
        << c.IsOpen;
  }
  // A closed day is not read, so its faults are no error.
  EXPECT_EQ(OpenClosingHours({{"TRUE", "x", "", ""}}), kOpenClosingHoursBlock + DayLines({}));
}

// The ordinal is the start's weekday 3 plus the day number, taken modulo 7 with negative
// remainders made positive: 4 gives 0 and -1 gives 2. 2147483647 leaves remainder 1, so it gives
// 4. Every entry keeps the start date in its times, so only their clock part reaches the line.
TEST(OpenClosingHoursSectionTest, DayNumberCountsDaysFromTheStartsDate) {
  struct Case {
    const char* DayNum;
    int Ordinal;
  };
  const Case cases[] = {
      {"0", 3},  // the start, a Wednesday
      {"1", 4},           {"4", 0},  {"6", 2},          {"7", 3}, {"+2", 5},
      {"-1", 2},          {"-3", 0}, {"2147483647", 4},  // far days do not break the count
      {"-2147483648", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OpenClosingHours({DeptDay{.DayNum = c.DayNum}}),
              kOpenClosingHoursBlock + DayLines({{c.Ordinal, "600,1700"}}))
        << c.DayNum;
  }
  // A number past the 32-bit range, a decimal and an empty text are not integers, so entry 0 is
  // reported and all days stay closed.
  for (const char* noInteger : {"2147483648", "1.0", ""}) {
    EXPECT_EQ(OpenClosingHours({DeptDay{.DayNum = noInteger}}),
              kOpenClosingHoursBlock + Lines({"; Error encountered hours for entry number 0"}) +
                  DayLines({}))
        << noInteger;
  }
}

TEST(OpenClosingHoursSectionTest, ALaterEntryOverwritesAndAFailedOneChangesNothing) {
  // Entries 0, 1 and 2 all land on Wednesday, since 7 days wrap to the same ordinal, and each
  // replaces the one before; entry 2's 00:00 close gives 900,0. Entry 3 also lands on Wednesday,
  // but its close cannot be read. It is reported, and even its readable 10:00 open does not
  // replace entry 2's values.
  EXPECT_EQ(OpenClosingHours({
                {"true", "0", "2024-03-06T06:00", "2024-03-06T17:00"},
                {"true", "7", "2024-03-13T08:00", "2024-03-13T20:00"},
                {"true", "0", "2024-03-06T09:00", "2024-03-06"},  // a date alone is 00:00
                {"true", "-7", "2024-03-06T10:00", "tomorrow"},
            }),
            kOpenClosingHoursBlock + Lines({"; Error encountered hours for entry number 3"}) +
                DayLines({{3, "900,0"}}));
}

}  // namespace

}  // namespace faldine
