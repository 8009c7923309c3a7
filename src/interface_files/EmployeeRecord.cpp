#include "interface_files/EmployeeRecord.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "text/FieldLine.h"
#include "text/TextUtils.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

// Characters kept of the names that the line cuts.
constexpr std::size_t kFirstNameLength = 10;
constexpr std::size_t kMiddleNameLength = 1;
constexpr std::size_t kLastNameLength = 19;

// The day codes by day number; day 0 (an unused entry) has none.
constexpr std::array<std::string_view, 9> kDayCodes = {"", "M", "T", "W", "R", "F", "A", "U", "H"};

std::string_view DayCode(ZUBDayRange day) { return day < kDayCodes.size() ? kDayCodes[day] : ""; }

std::string_view ClassCode(TAvailType availClass) {
  switch (availClass) {
    case avlAvailable:
      return "A";
    case avlRestrict:
      return "R";
    case avlFixed:
      return "F";
    case avlUndef:
      break;
  }
  return "";
}

std::string_view Flag(bool value) { return value ? "Y" : "N"; }

// The free texts of the line hold no double quote: each becomes a single quote.
std::string WithSingleQuotes(std::string_view text) {
  std::string result(text);
  std::replace(result.begin(), result.end(), '"', '\'');
  return result;
}

std::string UpperCaseAscii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string DateField(const std::optional<DateTime>& date) {
  return date ? DateToMMDDYY(*date) : "000000";
}

// Fields 1 to 20: who the employee is and how they are paid.
void AddPersonFields(FieldLine& line, const std::string& deptId, const TEmpHolderRec& record,
                     const FormatSettings& settings) {
  line.Quoted("C").Plain(deptId);
  line.Integer(ParseInteger(Trim(record.BadgeValue)).value_or(0)).Integer(record.IDNumber);
  line.Quoted("");
  line.Quoted(WithSingleQuotes(Utf8Mid(record.FirstName, 0, kFirstNameLength)));
  line.Quoted(WithSingleQuotes(Utf8Mid(record.MiddleName, 0, kMiddleNameLength)));
  line.Quoted(WithSingleQuotes(Utf8Mid(record.LastName, 0, kLastNameLength)));
  line.Quoted(WithSingleQuotes(record.ScheduleName)).Quoted(WithSingleQuotes(record.Phone));
  line.Plain(DateField(record.HireDate)).Plain(DateField(record.ReleaseDate));
  line.Integer(record.MinHours.value_or(0)).Integer(record.MaxHours.value_or(0));
  line.Quoted(record.WageVal ? "W" : "S");
  line.Plain(FormatFixed(record.WageVal.value_or(Decimal{}), 2, settings));
  line.Integer(record.Team).Quoted(Flag(record.FullTime)).Quoted("N").Quoted(record.LabourClass);
}

// Fields 21 to 82: the station qualifications, filled up with empty groups, and the
// restricted time.
void AddStationQualFields(FieldLine& line, const TEmpHolderRec& record) {
  const int used = std::clamp(record.NumStationQuals, 0, MaxStationQuals);
  for (int index = 0; index < MaxStationQuals; ++index) {
    if (index < used) {
      const StationQualRec& qual = record.StationQuals[static_cast<std::size_t>(index)];
      line.Quoted(WithSingleQuotes(qual.StationID)).Integer(qual.Rating);
      line.Quoted(Flag(qual.Restricted));
    } else {
      line.Quoted("").Integer(0).Quoted("");
    }
  }
  line.Plain(TimeToHHMM(record.RestrictedStart)).Plain(TimeToHHMM(record.RestrictedFinish));
}

void AddShiftLimitFields(FieldLine& line, const ShiftLimitRec& limits) {
  line.Integer(limits.Week).Integer(limits.Weekend).Integer(limits.Total).Integer(limits.InRow);
}

// One group of 11 fields; an unused entry (a reset EmpAvailRec) is the empty group.
void AddAvailabilityGroup(FieldLine& line, const EmpAvailRec& span) {
  line.Quoted("N").Quoted(DayCode(span.Day));
  line.Plain(TimeToHHMM(span.Start)).Plain(TimeToHHMM(span.Finish));
  line.Quoted(ClassCode(span.AvailClass)).Quoted(span.FixedStation);
  line.Quoted("").Plain("0000").Plain("0000").Quoted("").Quoted("");
}

// MaxAvails groups: the used spans, then empty groups.
void AddAvailabilityFields(FieldLine& line, const EmpAvailArray& list, std::int32_t count) {
  const int used = std::clamp(count, 0, MaxAvails);
  for (int index = 0; index < MaxAvails; ++index) {
    AddAvailabilityGroup(line,
                         index < used ? list[static_cast<std::size_t>(index)] : EmpAvailRec{});
  }
}

void AddSpan(EmpAvailArray& list, std::int32_t& count, EmpAvailRec span) {
  if (count < 0 || count >= MaxAvails) return;
  list[static_cast<std::size_t>(count)] = std::move(span);
  ++count;
}

// The list an availability entry of this type goes to, with its count.
struct AvailabilityList {
  EmpAvailArray* List = nullptr;
  std::int32_t* Count = nullptr;
};

AvailabilityList ListOfType(std::string_view type, TEmpHolderRec& record) {
  if (SameText(type, "regular")) return {&record.RegAvails, &record.NumRegAvails};
  if (SameText(type, "alternate")) return {&record.AltAvails, &record.NumAltAvails};
  return {};
}

// An entry or segment whose departmentid is empty stands for every department; any
// other is compared as text, ignoring letter case.
bool BelongsToDepartment(pugi::xml_node node, const std::string& deptId) {
  const std::string id = SelectNodeText(node, "departmentid");
  return id.empty() || SameText(id, deptId);
}

ZUBDayRange ReadDay(pugi::xml_node node) {
  return static_cast<ZUBDayRange>(XMLTextToDayNum(SelectNodeText(node, "day")));
}

void AddFixedSegments(pugi::xml_node entry, const std::string& deptId, AvailabilityList list) {
  for (const pugi::xpath_node& selected : SelectNodes(entry, "segment")) {
    const pugi::xml_node segment = selected.node();
    if (!BelongsToDepartment(segment, deptId)) continue;
    const ZUBDayRange day = ReadDay(segment);
    const DateTime start = XMLTextToTime(SelectNodeText(segment, "starttime"));
    const DateTime finish = XMLTextToTime(SelectNodeText(segment, "finishtime"));
    const std::string station = UpperCaseAscii(SelectNodeText(segment, "station"));
    AddFixedAvailability(*list.List, *list.Count, day, station, start, finish);
  }
}

// Adds the spans of one child of "availability"; raises when a day or time does not
// convert, leaving the spans added before.
void AddEntrySpans(pugi::xml_node entry, const std::string& deptId, TEmpHolderRec& record) {
  if (entry.type() != pugi::node_element) return;
  const AvailabilityList list = ListOfType(SelectNodeText(entry, "type"), record);
  if (list.List == nullptr) return;
  if (SameText(entry.name(), "available")) {
    if (!BelongsToDepartment(entry, deptId)) return;
    const ZUBDayRange day = ReadDay(entry);
    const DateTime start = XMLTextToTime(SelectNodeText(entry, "starttime"));
    const DateTime finish = XMLTextToTime(SelectNodeText(entry, "finishtime"));
    AddAvailability(*list.List, *list.Count, day, start, finish);
  } else if (SameText(entry.name(), "fixed")) {
    AddFixedSegments(entry, deptId, list);
  }
  // "bookoff" and any other entry add nothing.
}

}  // namespace

void AddAvailability(EmpAvailArray& list, std::int32_t& count, ZUBDayRange day, DateTime start,
                     DateTime finish) {
  AddSpan(list, count, EmpAvailRec{day, start, finish, avlAvailable, {}});
}

void AddFixedAvailability(EmpAvailArray& list, std::int32_t& count, ZUBDayRange day,
                          const std::string& station, DateTime start, DateTime finish) {
  AddSpan(list, count, EmpAvailRec{day, start, finish, avlFixed, station});
}

void ReadEmployeeAvailability(const std::string& deptId, pugi::xml_node employeeEntry,
                              TEmpHolderRec& record) {
  record.NumRegAvails = 0;
  record.NumAltAvails = 0;
  const pugi::xml_node availability = SelectSingleNode(employeeEntry, "availability").node();
  for (const pugi::xml_node entry : availability.children()) {
    try {
      AddEntrySpans(entry, deptId, record);
    } catch (...) {
      // A day or time that does not convert abandons the rest of this entry only.
    }
  }
}

std::string EmployeeLine(const std::string& deptId, const TEmpHolderRec& record,
                         const FormatSettings& settings) {
  FieldLine line;
  AddPersonFields(line, deptId, record, settings);
  AddStationQualFields(line, record);
  for (const ShiftLimitRec* limits :
       {&record.RegShifts, &record.RegCloseShifts, &record.AltShifts, &record.AltCloseShifts}) {
    AddShiftLimitFields(line, *limits);
  }
  line.Plain("000000").Plain("000000");
  AddAvailabilityFields(line, record.RegAvails, record.NumRegAvails);
  line.Quoted("N");
  AddAvailabilityFields(line, record.AltAvails, record.NumAltAvails);
  line.Quoted(Flag(record.Qualified)).Quoted("N");
  line.Quoted(Flag(record.CertMgr)).Quoted(WithSingleQuotes(record.EmailAddress.value_or("")));
  return line.Text();
}

bool WriteEmployeeLine(AnsiTextFile& file, const std::string& deptId, const TEmpHolderRec& record,
                       const FormatSettings& settings) {
  return file.WriteLine(EmployeeLine(deptId, record, settings));
}

}  // namespace faldine
