/*
 * Checks the sales and transaction projection writers, which turn a department's hourly projection
 * entries into seven day lines of 96 quarter-hour values each. Department and SalesHour build the
 * input for department 2, Sales and Transactions run one writer on it, and DayLines and ErrorLines
 * build the expected text after the fixed comment block. The tests pin how each quarter value is
 * parsed, rounded, made positive and multiplied by 4, and where an hour's start falls within the
 * 672-quarter week. They also pin which faults count as invalid entries and how relative days are
 * reordered into Sunday-first lines.
 */
#include "schedule_file/ProjectionSections.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "SectionTestSupport.h"

namespace faldine {

namespace {

// --- Fixtures. The support's start is Wednesday 2024-03-06 04:00, so relative day 0 is
// the Wednesday line (ordinal 3) and the last schedule day the Tuesday line (ordinal 2).

// A schedule whose one department (id 2) holds these projection hours.
std::string Department(const std::vector<std::string>& hours) {
  std::string xml = "<schedule><scheduledepts><scheduledept><departmentid>2</departmentid>";
  xml += "<deptprojection>";
  for (const std::string& hour : hours) xml += "<scdprojhour>" + hour + "</scdprojhour>";
  return xml + "</deptprojection></scheduledept></scheduledepts></schedule>";
}

// A projection hour's datetime and sales quarters :00, :15, :30, :45; an empty text
// leaves the element out.
std::string SalesHour(std::string_view dateTime, const std::vector<std::string>& quarters) {
  // Quarter i of the hour goes to the element kNames[i], so the vector position, not the text,
  // decides which quarter a value lands in.
  static const char* const kNames[] = {"salesqh00", "salesqh15", "salesqh30", "salesqh45"};
  std::string xml = "<datetime>" + std::string(dateTime) + "</datetime>";
  for (std::size_t quarter = 0; quarter < quarters.size(); ++quarter) {
    // Skipping empty entries lets a test give a value only to a later quarter; for example, {"",
    // "", "", "3"} writes just salesqh45.
    if (quarters[quarter].empty()) continue;
    xml +=
        "<" + std::string(kNames[quarter]) + ">" + quarters[quarter] + "</" + kNames[quarter] + ">";
  }
  return xml;
}

// The settings pass straight to RunSection, so a test can replace the schedule start.
std::string Sales(const std::vector<std::string>& hours, const SectionRunSettings& settings = {}) {
  return RunSection(WriteSalesProjectionSection, Department(hours), settings);
}

std::string Transactions(const std::vector<std::string>& hours) {
  return RunSection(WriteTransactionProjectionSection, Department(hours));
}

// --- The expected output

const std::string kSalesBlock = Lines({
    "",
    "[Projection]",
    "; Sales projection for the schedule week. Note that values outside",
    "; of the hours of operation are always set to 0. Each value has been multiplied by",
    "; 4 to give the hourly equivalent.",
    "",
    "; Format: DayNumber, 96 x ProjectionValue.",
    "",
    "; DayNumber: Ordinal of day (Sunday=0, .., Saturday = 6)",
    "; Projection Values: projected hourly sales value for each 1/4 hour starting at",
    "; 4:00 am and proceeding to 3:45 am the next morning. These values must be divided",
    "; by 4 to get correct hourly and daily totals. Projected traffic values were from \"2\".",
    "",
});

const std::string kTransactionBlock = Lines({
    "",
    "[TransactionProjection]",
    "; Transaction projection for the schedule week. Note that values outside",
    "; of the hours of operation are always set to 0. Each value has been multiplied by",
    "; 4 to give the hourly equivalent.",
    "",
    "; Format: DayNumber, 96 x ProjectionValue.",
    "",
    "; DayNumber: Ordinal of day (Sunday=0, .., Saturday = 6)",
    "; Projection Values: projected hourly transaction value for each 1/4 hour starting at",
    "; 4:00 am and proceeding to 3:45 am the next morning. These values must be divided",
    "; by 4 to get correct hourly and daily totals. Projected traffic values were from \"2\".",
    "",
});

// Values as written, by quarter of the day (0..95).
using WrittenValues = std::map<int, std::int64_t>;

// The seven day lines, Sunday first: each ordinal, then its 96 values (0 unless given).
std::string DayLines(const std::map<int, WrittenValues>& byOrdinal) {
  std::string lines;
  for (int ordinal = 0; ordinal < 7; ++ordinal) {
    std::string line = std::to_string(ordinal);
    const auto day = byOrdinal.find(ordinal);
    for (int quarter = 0; quarter < 96; ++quarter) {
      std::int64_t value = 0;
      // A quarter not listed for its day, or a day not listed at all, is expected as 0.
      if (day != byOrdinal.end() && day->second.contains(quarter)) value = day->second.at(quarter);
      line += "," + std::to_string(value);
    }
    lines += Lines({line});
  }
  return lines;
}

// The error line with its count and the empty line after it.
std::string ErrorLines(int invalidCount) {
  // The count is of faulty projection hours, so tests pass one per failing hour, however many of
  // its quarters fail.
  return Lines(
      {"; Error: " + std::to_string(invalidCount) + " invalid entries found in projection.", ""});
}

// --- Tests

TEST(ProjectionSectionTest, EachKindWritesItsCommentBlockThenReadsItsOwnElements) {
  // The same hour carries both kinds. Sales reads only salesqh elements and transactions only
  // transqh ones, so quarter 0 gets 1*4 and 2*4, and quarter 3 gets 3*4 and 5*4, respectively.
  const std::vector<std::string> hours = {
      "<datetime>2024-03-06T04:00</datetime><salesqh00>1</salesqh00><transqh00>2</transqh00>"
      "<salesqh45>3</salesqh45><transqh45>5</transqh45>"};
  EXPECT_EQ(Sales(hours), kSalesBlock + DayLines({{3, {{0, 4}, {3, 12}}}}));
  EXPECT_EQ(Transactions(hours), kTransactionBlock + DayLines({{3, {{0, 8}, {3, 20}}}}));
}

TEST(ProjectionSectionTest, ValuesAreMadeWholeAndPositiveThenWrittenTimesFour) {
  struct Case {
    ScheduleSectionFunction Section;
    const char* Element;
    const char* Text;
    std::int64_t Written;  // when valid
    bool Valid;
  };
  // Sales amounts go through two ties-to-even roundings. 2.50005 first rounds at the fourth
  // decimal to 2.5000 and then to 2, giving 8, while 2.50015 first becomes 2.5002 and then 3,
  // giving 12. A negative value is taken by its size, so -3 gives 12. A rounded size above
  // 2147483647 is invalid, as with 2147483647.5, which rounds to the even 2147483648; -2147483648
  // is invalid too.
  const Case cases[] = {
      // Sales: a currency amount (four decimals, ties to even), then a whole number
      // (ties to even).
      {WriteSalesProjectionSection, "salesqh00", "12.5", 48, true},
      {WriteSalesProjectionSection, "salesqh00", "13.5", 56, true},
      {WriteSalesProjectionSection, "salesqh00", "-3", 12, true},
      {WriteSalesProjectionSection, "salesqh00", "2.50001", 8, true},
      {WriteSalesProjectionSection, "salesqh00", "2.50005", 8, true},
      {WriteSalesProjectionSection, "salesqh00", "2.50015", 12, true},
      {WriteSalesProjectionSection, "salesqh00", "0.4999", 0, true},
      {WriteSalesProjectionSection, "salesqh00", "2147483647.4", 8589934588, true},
      {WriteSalesProjectionSection, "salesqh00", "-2147483647", 8589934588, true},
      {WriteSalesProjectionSection, "salesqh00", "2147483647.5", 0, false},
      {WriteSalesProjectionSection, "salesqh00", "-2147483648", 0, false},
      {WriteSalesProjectionSection, "salesqh00", "99999999999999", 0, false},
      {WriteSalesProjectionSection, "salesqh00", "99999999999999999999", 0, false},
      {WriteSalesProjectionSection, "salesqh00", "abc", 0, false},
      {WriteSalesProjectionSection, "salesqh00", "1,5", 0, false},
      {WriteSalesProjectionSection, "salesqh00", "1e3", 0, false},
      // Transactions: an integer.
      {WriteTransactionProjectionSection, "transqh00", "-5", 20, true},
      {WriteTransactionProjectionSection, "transqh00", "+7", 28, true},
      {WriteTransactionProjectionSection, "transqh00", "2147483647", 8589934588, true},
      {WriteTransactionProjectionSection, "transqh00", "-2147483647", 8589934588, true},
      {WriteTransactionProjectionSection, "transqh00", "-2147483648", 0, false},
      {WriteTransactionProjectionSection, "transqh00", "2147483648", 0, false},
      {WriteTransactionProjectionSection, "transqh00", "2.5", 0, false},
      {WriteTransactionProjectionSection, "transqh00", "abc", 0, false},
  };
  for (const Case& c : cases) {
    const std::string element = c.Element;
    const std::string output =
        RunSection(c.Section, Department({"<datetime>2024-03-06T04:00</datetime><" + element + ">" +
                                          c.Text + "</" + element + ">"}));
    // The section function pointer picks the block, so each case is compared against its own
    // kind's heading.
    const std::string& block =
        c.Section == WriteSalesProjectionSection ? kSalesBlock : kTransactionBlock;
    // An invalid value writes no number: only the error line with a count of 1 and seven all-zero
    // lines follow the block.
    const std::string expected =
        c.Valid ? block + DayLines({{3, {{0, c.Written}}}}) : block + ErrorLines(1) + DayLines({});
    EXPECT_EQ(output, expected) << c.Element << " " << c.Text;
  }
}

TEST(ProjectionSectionTest, TheLastHourOfTheWeekFillsTheLastFourValuesOfTheLastScheduleDay) {
  // The week runs 672 quarters from Wednesday 04:00, so the 03:00 hour six days and 23 hours later
  // fills quarters 92 to 95 of the Tuesday line. The hour after it lies past the week, so it is
  // the one invalid entry and writes nothing.
  EXPECT_EQ(Sales({SalesHour("2024-03-13T03:00", {"1", "2", "3", "4"}),
                   SalesHour("2024-03-13T04:00", {"5", "6", "7", "8"})}),
            kSalesBlock + ErrorLines(1) + DayLines({{2, {{92, 4}, {93, 8}, {94, 12}, {95, 16}}}}));
}

TEST(ProjectionSectionTest, AnHourStartingBeforeTheWeekIsInvalidButKeepsItsQuartersInside) {
  // 03:45 is one quarter before the start, so the hour's first value falls outside and makes the
  // hour invalid. Its other three values still land in quarters 0 to 2, as 2, 3 and 4 times four.
  EXPECT_EQ(Sales({SalesHour("2024-03-06T03:45", {"1", "2", "3", "4"})}),
            kSalesBlock + ErrorLines(1) + DayLines({{3, {{0, 8}, {1, 12}, {2, 16}}}}));
}

TEST(ProjectionSectionTest, HourStartsGoToTheNearestQuarterHour) {
  // 04:07 rounds down to quarter 0, 04:38 up to 04:45 (quarter 3), and 05:08 up to 05:15 (quarter
  // 5). Each start then takes its hour's salesqh00 value.
  EXPECT_EQ(Sales({SalesHour("2024-03-06T04:07", {"1"}), SalesHour("2024-03-06T04:38", {"2"}),
                   SalesHour("2024-03-06T05:08", {"3"})}),
            kSalesBlock + DayLines({{3, {{0, 4}, {3, 8}, {5, 12}}}}));
}

TEST(ProjectionSectionTest, AnEmptyQuarterKeepsItsValueAndALaterHourOverwrites) {
  // The second hour repeats the start hour. Its empty salesqh00 and blank salesqh30 keep 4 and 12,
  // its salesqh15 replaces 8 with 20, and its missing salesqh45 keeps 16. The last two hours lie
  // past and before the week but carry no value, so no error line is written.
  EXPECT_EQ(Sales({
                SalesHour("2024-03-06T04:00", {"1", "2", "3", "4"}),
                "<datetime>2024-03-06T04:00</datetime><salesqh00></salesqh00>"
                "<salesqh15>5</salesqh15><salesqh30> </salesqh30>",
                // Empty quarters are no error, even outside the week.
                "<datetime>2024-03-13T04:00</datetime><salesqh00/>",
                "<datetime>2024-03-05T04:00</datetime>",
            }),
            kSalesBlock + DayLines({{3, {{0, 4}, {1, 20}, {2, 12}, {3, 16}}}}));
}

TEST(ProjectionSectionTest, AnInvalidHourCountsOnceAndKeepsWhatItStoredBeforeTheFault) {
  // Six faulty hours give six invalid entries, however many faults each holds. The first hour
  // stores quarters 4 and 5 before its bad third value, so only those two survive. The second hour
  // is both outside the week and bad, yet counts once.
  EXPECT_EQ(Sales({
                // A bad number ends the hour: the quarters before it stay, the one after
                // it is not read.
                SalesHour("2024-03-06T05:00", {"1", "2", "x", "4"}),
                // Outside the week and a bad number: one invalid entry.
                SalesHour("2024-03-06T03:00", {"1", "x"}),
                // Four quarters outside the week: one invalid entry.
                SalesHour("2024-03-20T04:00", {"1", "2", "3", "4"}),
                // No datetime that can be read.
                SalesHour("", {"1"}),
                SalesHour("2024-03-06 04:00", {"1"}),
                SalesHour("1899-12-31T04:00", {"1"}),
            }),
            kSalesBlock + ErrorLines(6) + DayLines({{3, {{4, 4}, {5, 8}}}}));
}

TEST(ProjectionSectionTest, AnUnreadableScheduleStartMakesEveryHourInvalid) {
  SectionRunSettings settings;
  settings.Start = DateTime::FromDate(1990, 1, 1)->AddMinutes(4 * 60);  // the writer's stand-in
  // Each of the three hours carries one value and each counts once, giving three invalid entries
  // while every day line stays at zero.
  EXPECT_EQ(Sales({SalesHour("2024-03-06T04:00", {"1"}), SalesHour("2024-03-07T04:00", {"2"}),
                   SalesHour("2024-03-12T04:00", {"", "", "", "3"})},
                  settings),
            kSalesBlock + ErrorLines(3) + DayLines({}));
}

TEST(ProjectionSectionTest, DayLinesGoSundayToSaturdayWhateverDayTheWeekStarts) {
  // Relative day d holds the value d + 1; the week starts on a Wednesday.
  std::vector<std::string> hours;
  // One hour is pushed per day from the start, so hours.size() + 1 is the relative day plus one.
  // Relative day d is placed on ordinal (3 + d) mod 7; for example, day 4 lands on Sunday with 5 *
  // 4 = 20.
  for (const char* day : {"06", "07", "08", "09", "10", "11", "12"}) {
    hours.push_back(
        SalesHour("2024-03-" + std::string(day) + "T04:00", {std::to_string(hours.size() + 1)}));
  }
  EXPECT_EQ(Sales(hours), kSalesBlock + DayLines({
                                            {0, {{0, 20}}},  // Sunday: the fifth schedule day
                                            {1, {{0, 24}}},
                                            {2, {{0, 28}}},
                                            {3, {{0, 4}}},  // Wednesday: the first
                                            {4, {{0, 8}}},
                                            {5, {{0, 12}}},
                                            {6, {{0, 16}}},
                                        }));
}

}  // namespace

}  // namespace faldine
