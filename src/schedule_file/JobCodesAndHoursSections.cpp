/*
 * Writes the [JobCodes] and [OpenClosingHours] sections of the schedule file. Job codes come one
 * line per department station with an id, carrying a letter from TakeJobCharacter and a print
 * order that counts every station. Opening hours first gather the open day entries into a
 * seven-slot table, then write all seven slots.
 */
#include "schedule_file/JobCodesAndHoursSections.h"

#include <algorithm>
#include <array>
#include <optional>

#include "text/FieldLine.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

constexpr std::string_view kJobCodesComments[] = {
    "",
    "[JobCodes]",
    "; This section documents system job codes.",
    "",
    "; Line format: Job Code, Print order, Job Character, Unit Producing (1=true,",
    ";  0=false), Req Rating, Description.",
    "",
};

constexpr std::string_view kOpenClosingHoursComments[] = {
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
};

// Req Rating written when a station's rating is missing or not an integer.
constexpr int kDefaultRequiredRating = 20;

std::string WithoutQuotes(std::string text) {
  // Both quote kinds are dropped, not escaped: It's becomes Its.
  std::erase_if(text, [](char c) { return c == '"' || c == '\''; });
  return text;
}

// The line of the station at 1-based `position`; nothing for a station without an id.
std::optional<std::string> JobCodeLine(pugi::xml_node station, int position, bool (&taken)[26],
                                       const FormatSettings& settings) {
  const std::string id = SelectNodeText(station, "id");
  // No line for an empty id, which also keeps TakeJobCharacter off an empty text.
  if (id.empty()) return std::nullopt;
  // Claims the letter in taken, so a later station with the same initial gets another one.
  const char jobCharacter = TakeJobCharacter(id, taken);
  const int rating =
      ParseInteger(SelectNodeText(station, "rating")).value_or(kDefaultRequiredRating);
  FieldLine line;
  line.Quoted(id).Integer(position).Quoted(std::string_view(&jobCharacter, 1));
  line.Integer(IsTrueFlag(SelectNodeText(station, "variable")) ? 1 : 0);
  line.Plain(FormatFixed(Decimal{rating, 1}, 1, settings));
  line.Quoted(WithoutQuotes(SelectNodeText(station, "description")));
  return line.Text();
}

// Opening and closing time of a day as hour * 100 + minute.
struct DayHours {
  int Open = -1;
  int Close = -1;
};

int HourMinute(DateTime time) { return time.Hour() * 100 + time.Minute(); }

// Enters the day entry into the table; raises when it cannot be read. A closed day
// changes nothing.
void EnterDayHours(pugi::xml_node day, DateTime start, std::array<DayHours, 7>& table) {
  // Exactly "true" once trimmed: "TRUE" counts as closed.
  if (SelectNodeText(day, "isopen") != "true") return;
  const int dayNumber = StrToInt(SelectNodeText(day, "daynum"));
  const DateTime open = XMLTextToDateTime(SelectNodeText(day, "open"));
  const DateTime close = XMLTextToDateTime(SelectNodeText(day, "close"));
  // The slot comes from WeekdayIndexAfter on the day number and the start; a later entry for the
  // same slot replaces an earlier one.
  table[static_cast<std::size_t>(WeekdayIndexAfter(dayNumber, start))] = {HourMinute(open),
                                                                          HourMinute(close)};
}

}  // namespace

char TakeJobCharacter(std::string_view id, bool (&taken)[26]) {
  char first = id.front();
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
  // A first character that is not a letter starts the search at A.
  const int start = first >= 'A' && first <= 'Z' ? first - 'A' : 0;
  int letter = start;
  // With all 26 taken, the 26 steps end where they began.
  for (int step = 0; step < 26 && taken[letter]; ++step) letter = (letter + 1) % 26;
  taken[letter] = true;
  return static_cast<char>('A' + letter);
}

void WriteJobCodesSection(const ScheduleSectionContext& context) {
  WriteCommentBlock(context.Out, kJobCodesComments);
  // Fresh for each call, so letters are only kept apart within one section.
  bool taken[26] = {};
  int position = 0;  // every station counts, also one without a line
  WriteEntryLines(context.Out, SelectNodes(context.Department, DeptStationsPath),
                  [&](pugi::xml_node station) {
                    return JobCodeLine(station, ++position, taken, context.ExportSettings);
                  });
}

void WriteOpenClosingHoursSection(const ScheduleSectionContext& context) {
  WriteCommentBlock(context.Out, kOpenClosingHoursComments);
  // Every slot starts at -1, -1; only open days that were entered without error change.
  std::array<DayHours, 7> table;
  int position = 0;
  for (const pugi::xpath_node& day : SelectNodes(context.Department, DeptDaysPath)) {
    try {
      EnterDayHours(day.node(), context.Start, table);
    } catch (...) {
      // A bad entry loses only its own slot. The note gives its 0-based number, which also counts
      // closed entries, and comes before the seven data lines.
      context.Out.WriteLine("; Error encountered hours for entry number " + IntToStr(position));
    }
    ++position;
  }
  // Always seven lines, ordinals 0 to 6, whatever entries the document had.
  for (std::size_t ordinal = 0; ordinal < table.size(); ++ordinal) {
    FieldLine line;
    line.Integer(static_cast<std::int64_t>(ordinal)).Integer(table[ordinal].Open);
    line.Integer(table[ordinal].Close);
    context.Out.WriteLine(line.Text());
  }
}

}  // namespace faldine
