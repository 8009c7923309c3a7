/*
 * Writes the four employee sections of the schedule file, each opened by its fixed comment header.
 * [Employees] gives one line per department member, with team and labour class positions looked up
 * in name lists loaded from the schedule. The other three sections walk each member's membership
 * with a path and turn every selected element into a line that starts with the member's key
 * fields. Availability times are rounded to a quarter hour from a parsed date-time, while
 * assignment times are read straight from the text.
 */
#include "schedule_file/EmployeeSections.h"

#include <optional>
#include <vector>

#include "text/FieldLine.h"
#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

// The [Employees] header handed to WriteCommentBlock ahead of the member lines; its format line
// lists the fields in the order EmployeeLine appends them.
constexpr std::string_view kEmployeesComments[] = {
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
};

constexpr std::string_view kQualificationsComments[] = {
    "",
    "[EmployeeQualifications]",
    "; Format: EmployeeSeq, EmployeeID, Badge, Station, Rating, Restricted",
    "; Trainee status is indicated by a rating of 50",
    "",
};

constexpr std::string_view kAvailabilityComments[] = {
    "",
    "[EmployeeAvailability]",
    "; Schedule week starts 4:00 am of the start day, and continues to 4:00 am a week later",
    "; Format: EmployeeSeq, EmployeeID, Badge, Day, Start, Finish",
    "; Days:  0=Sunday, 1=Monday, ..., 6=Saturday. Times: HHMM format, 0 indicates midnight.",
    "; Start time=end time indicates 24 hours of availability.",
    "",
};

constexpr std::string_view kAssignmentsComments[] = {
    "",
    "[EmployeeAssignments]",
    "; This section lists employee shift assignments",
    "; Format: EmployeeSeq, EmployeeID, Badge, ShiftID, Day, Start, Finish, Station",
    "",
};

// Written as Rating when a station's rtgval is missing or not an integer.
constexpr int kDefaultStationRating = 30;
// Above this many weekly hours an employee is full-time.
constexpr Decimal kFullTimeAboveHours{374, 1};

// EmployeeSeq, EmployeeID and Badge: the fields every line but those of [Employees]
// begins with.
FieldLine MemberKeyFields(const DepartmentMember& member) {
  // Every line outside [Employees] starts with these three: the sequence number, empid from the
  // employee element and badge from the membership element.
  FieldLine line;
  line.Integer(member.EmployeeSeq);
  line.Quoted(SelectNodeText(member.Employee, "empid"));
  line.Quoted(SelectNodeText(member.Membership, "badge"));
  return line;
}

// The text with each pair of blanks made one, in one pass from left to right: four
// blanks become two, three become two.
std::string CollapseDoubleBlanks(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    result += text[i];
    // After a blank that is followed by another, the next character is skipped: with blanks at
    // positions 1, 2 and 3, position 1 is kept, 2 is skipped and 3 is kept.
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return result;
}

// Writes the section's comment block and, member after member, a line for every
// element `path` selects below the membership, made by `lineOf` from the element and
// the member. Only the department's own memberships are walked: in a document of many
// departments the others' elements are never visited. The lines come in document order.
template <typename LineOf>
void WriteMemberSection(const ScheduleSectionContext& context, CommentBlock comments,
                        std::string_view path, LineOf lineOf) {
  WriteCommentBlock(context.Out, comments);
  for (const DepartmentMember& member : context.Members) {
    // The lambda binds this iteration's member, so each line maker receives both the selected
    // element and the member it belongs to.
    WriteEntryLines(context.Out, SelectNodes(member.Membership, path),
                    [&](pugi::xml_node element) { return lineOf(element, member); });
  }
}

// The schedule's team and labour class names.
struct ScheduleNameLists {
  TNameList Teams;
  TNameList LabourClasses;
};

std::string EmployeeLine(const DepartmentMember& member, const ScheduleNameLists& names,
                         const FormatSettings& regional) {
  const pugi::xml_node employee = member.Employee;
  // Read once because it serves twice: it decides FullTime and is written as MaxHours. An
  // unreadable value counts as 0, so it gives FullTime 0.
  const Decimal maxHours = ReadHoursValue(SelectNodeText(employee, "maxhours"));
  FieldLine line;
  line.Integer(member.EmployeeSeq);
  line.Quoted(CollapseDoubleBlanks(SelectNodeText(employee, "schedulename")));
  line.Quoted(SelectNodeText(employee, "empid"));
  line.Quoted(SelectNodeText(member.Membership, "badge"));
  // SiteQualified and the badge come from the membership; the other fields come from the employee
  // element.
  line.Integer(IsTrueFlag(SelectNodeText(member.Membership, "qualified")) ? 1 : 0);
  line.Plain(FormatFixed(ReadWageAmount(SelectNodeText(employee, "wage")), 2, regional));
  // Position in the schedule's list, ignoring case; a name that is empty or not in the list gives
  // -1.
  line.Integer(names.LabourClasses.IndexOf(SelectNodeText(employee, "laborclass")));
  line.Integer(names.Teams.IndexOf(SelectNodeText(employee, "team")));
  // Strictly above: a maxhours equal to kFullTimeAboveHours still gives 0.
  line.Integer(CompareDecimal(maxHours, kFullTimeAboveHours) > 0 ? 1 : 0);
  line.Integer(0);  // HolPref
  line.Plain(FormatFixed(ReadHoursValue(SelectNodeText(employee, "minhours")), 2, regional));
  line.Plain(FormatFixed(maxHours, 2, regional));
  // Both are always -1, the header's value for an undefined time.
  line.Integer(-1).Integer(-1);  // RStart, REnd
  return line.Text();
}

std::string QualificationLine(pugi::xml_node station, const DepartmentMember& member) {
  FieldLine line = MemberKeyFields(member);
  line.Quoted(SelectNodeText(station, "id"));
  line.Integer(ParseInteger(SelectNodeText(station, "rtgval")).value_or(kDefaultStationRating));
  // Taken from the membership, so it is the same on every station line of one member.
  line.Integer(IsTrueFlag(SelectNodeText(member.Membership, "restricted")) ? 1 : 0);
  return line.Text();
}

std::string AvailabilityLine(pugi::xml_node span, const DepartmentMember& member) {
  const DateTime start = XMLTextToDateTime(SelectNodeText(span, "startdt"));
  const DateTime finish = XMLTextToDateTime(SelectNodeText(span, "finishdt"));
  FieldLine line = MemberKeyFields(member);
  line.Integer(WeekdayIndex(start));
  // Both times are nudged by five minutes and cut to a quarter hour.
  line.Integer(TimeToQuarterHHMM(start), 4).Integer(TimeToQuarterHHMM(finish), 4);
  return line.Text();
}

std::string AssignmentLine(pugi::xml_node segment, const DepartmentMember& member) {
  // The shift index sits on the segment's parent element, so all segments of one shift share it.
  const std::int32_t shiftId = StrToInt(SelectNodeText(segment.parent(), "shiftindex"));
  const std::string startText = SelectNodeText(segment, "startdt");
  const int day = WeekdayIndex(XMLTextToDateTime(startText));
  FieldLine line = MemberKeyFields(member);
  line.Integer(shiftId).Integer(day);
  // Unlike availability, the times are read from the text as written, without rounding; only the
  // weekday comes from the parsed date-time.
  line.Integer(TextToHHMM(startText), 4);
  line.Integer(TextToHHMM(SelectNodeText(segment, "finishdt")), 4);
  line.Quoted(SelectNodeText(segment, "segstation"));
  return line.Text();
}

int TwoDigits(std::string_view text, std::size_t position) {
  const auto isDigit = [&](std::size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  // Both characters must exist and be digits; the value is not checked against 23 or 59, so 99
  // passes.
  if (!isDigit(position) || !isDigit(position + 1)) {
    throw EConvertError("Invalid time in date-time text");
  }
  return (text[position] - '0') * 10 + (text[position + 1] - '0');
}

}  // namespace

int TNameList::IndexOf(std::string_view name) const {
  // The key is lowered like the stored ones, so Bar and BAR find the same entry.
  const auto found = FFirstIndex.find(LowerCaseAscii(name));
  return found == FFirstIndex.end() ? -1 : found->second;
}

void LoadNameList(const pugi::xpath_node_set& elements, TNameList& names) {
  names.FFirstIndex.clear();
  int position = 0;
  for (const pugi::xpath_node& element : elements) {
    const std::string name = SelectNodeText(element.node(), "name");
    if (name.empty()) continue;
    // position++ runs even when emplace finds the name already present, so a duplicate keeps its
    // first index but uses up a position: A, empty, a, B give A 0 and B 2.
    names.FFirstIndex.emplace(LowerCaseAscii(name), position++);
  }
}

Decimal ReadWageAmount(std::string_view text) {
  // The text is trimmed before parsing; an empty or unreadable wage becomes zero with four
  // decimals.
  return ParseCurrency(Trim(text)).value_or(Decimal{0, 4});
}

Decimal ReadHoursValue(std::string_view text) {
  return ParseDecimal(Trim(text)).value_or(Decimal{});
}

int TimeToQuarterHHMM(DateTime dateTime) {
  const DateTime later = dateTime.AddMinutes(5);
  // Integer division cuts the minutes to a quarter: 12:09 becomes 12:14 and gives 1200, while
  // 12:10 becomes 12:15 and gives 1215.
  return later.Hour() * 100 + later.Minute() / 15 * 15;
}

int TextToHHMM(std::string_view text) {
  const std::size_t t = text.find('T');
  if (t == std::string_view::npos) return 0;
  // The hour is read right after the 'T' and the minute after one separator, which is not checked:
  // T18:30 gives 1830.
  return TwoDigits(text, t + 1) * 100 + TwoDigits(text, t + 4);
}

void WriteEmployeesSection(const ScheduleSectionContext& context) {
  ScheduleNameLists names;
  // Loaded anew on each call, so the positions follow this schedule's own lists.
  LoadNameList(SelectNodes(context.Schedule, ScheduleTeamsPath), names.Teams);
  LoadNameList(SelectNodes(context.Schedule, ScheduleLaborClassesPath), names.LabourClasses);
  WriteCommentBlock(context.Out, kEmployeesComments);
  // Exactly one line per member, whatever its elements hold.
  for (const DepartmentMember& member : context.Members) {
    context.Out.WriteLine(EmployeeLine(member, names, context.RegionalSettings));
  }
}

void WriteEmployeeQualificationsSection(const ScheduleSectionContext& context) {
  WriteMemberSection(context, kQualificationsComments, MembershipStationsPath, QualificationLine);
}

void WriteEmployeeAvailabilitySection(const ScheduleSectionContext& context) {
  WriteMemberSection(context, kAvailabilityComments, MembershipAvailabilityPath, AvailabilityLine);
}

void WriteEmployeeAssignmentsSection(const ScheduleSectionContext& context) {
  WriteMemberSection(context, kAssignmentsComments, MembershipSegmentsPath, AssignmentLine);
}

}  // namespace faldine
