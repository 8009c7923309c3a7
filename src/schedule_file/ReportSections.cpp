#include "schedule_file/ReportSections.h"

#include <array>
#include <cstdint>
#include <optional>

#include "schedule_file/QuarterHours.h"
#include "text/FieldLine.h"
#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

constexpr std::string_view kManagersReportComments[] = {
    "",
    "[ManagersReport]",
    "; This section contains all information from the printed managers",
    "; report. Wage/Salary status is indicated by a \"W\"/\"S\" string value. The boundary",
    "; time between days is defined in the [DailyBoundaryTime] section.",
    "",
    "; Line format: Badge#, Name, Wage/Salary, Hours worked, Hours available, Paid Hrs,",
    ";   Days, Hours worked per day (Sun..Sat)",
    "",
};

constexpr std::string_view kStatisticsReportComments[] = {
    "",
    "[StatisticsReport]",
    "; This section contains the summary information from the printed",
    "; Statistics report. Day ordinals are (0=Sunday, .., 6=Saturday). Out of range or",
    "; undefined values are represented by a -1. The boundary fime between days is",
    "; defined 4:00 AM (0400).",
    "",
    "; Line format: Day ordinal, Total sales, wage unit hours, wage non-unit hours,",
    ";   wage unpaid breaks, total wage hours, average wage, labor cost, labor %,",
    ";   sales/man-hour, Salaried unit hours, Salaried non-unit hours, total salaried hours,",
    ";   unscheduled shifts, total shifts",
    "",
};

// The schedule start, once as a date-time (for day ordinals) and once as quarter hours
// (every other time is counted from it).
struct ScheduleStart {
  DateTime Start;
  std::int32_t StartQH;
};

std::optional<ScheduleStart> ReadScheduleStart(const ScheduleSectionContext& context) {
  const std::optional<DateTime> start = DocumentScheduleStart(context.Schedule);
  if (!start) return std::nullopt;
  return ScheduleStart{*start, DateTimeToQH(*start)};
}

// What the managers report sums for one employee; per-day values by day ordinal.
struct EmployeeWeek {
  std::string Badge;
  std::array<std::int64_t, DaysPerWeek> WorkedPerDay{};
  std::array<bool, DaysPerWeek> ShiftDays{};
  std::int64_t WorkedTotal = 0;  // quarter hours of the shifts starting within the week
  std::int64_t PaidMinutes = 0;
  std::int64_t AvailableTotal = 0;  // quarter hours
};

// Adds a shift to the employee's week; raises when a date-time or the unpaid breaks
// cannot be read, before anything is added.
void AddShift(pugi::xml_node shift, const ScheduleStart& start, EmployeeWeek& week) {
  const auto [startText, finishText, unpaidText] =
      ChildTexts<3>(shift, {"startdt", "finishdt", "unpaidbreaks"});
  const TQHSpan span = MakeQHSpan(RelativeQH(XMLTextToDateTime(startText), start.StartQH),
                                  RelativeQH(XMLTextToDateTime(finishText), start.StartQH));
  const std::int32_t unpaidMinutes = StrToInt(unpaidText);
  const std::int32_t relativeStart = span.StartQH;
  if (relativeStart >= 0 && relativeStart < QuarterHoursPerWeek) {
    const int startDay = WeekdayIndexAfter(relativeStart / QuarterHoursPerDay, start.Start);
    week.ShiftDays[static_cast<std::size_t>(startDay)] = true;
    week.WorkedTotal += QHSpanLength(span);
    week.PaidMinutes += std::int64_t{QHSpanLength(span)} * MinutesPerQuarterHour - unpaidMinutes;
  }
  for (int day = 0; day < DaysPerWeek; ++day) {
    TQHSpan part;
    if (IntersectQHSpans(ScheduleDayWindow(day), span, part)) {
      week.WorkedPerDay[static_cast<std::size_t>(WeekdayIndexAfter(day, start.Start))] +=
          QHSpanLength(part);
    }
  }
}

// Adds an availability span of the department; raises when a date-time cannot be read.
void AddAvailability(pugi::xml_node availability, EmployeeWeek& week) {
  week.AvailableTotal +=
      std::int64_t{DateTimeToQH(XMLTextToDateTime(SelectNodeText(availability, "finishdt")))} -
      DateTimeToQH(XMLTextToDateTime(SelectNodeText(availability, "startdt")));
}

// The employee's shifts of every department and availability in this one, walked
// membership by membership in document order. Each membership's children are walked
// once: shifts and availability spans add to different sums, so their order between
// each other does not matter.
EmployeeWeek SumEmployeeWeek(pugi::xml_node employee, const std::string& departmentId,
                             const ScheduleStart& start) {
  EmployeeWeek week;
  for (const pugi::xpath_node& membership : SelectNodes(employee, EmployeeDeptsPath)) {
    const bool inDepartment = SameText(SelectNodeText(membership.node(), "deptid"), departmentId);
    for (const pugi::xml_node child : membership.node().children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      if (name == MembershipShiftsPath) {
        if (week.Badge.empty() && inDepartment) {
          week.Badge = SelectNodeText(membership.node(), "badge");
        }
        ReadOrLeaveOut([&] { AddShift(child, start, week); });
      } else if (inDepartment && name == MembershipAvailabilityPath) {
        ReadOrLeaveOut([&] { AddAvailability(child, week); });
      }
    }
  }
  return week;
}

// "%.2f" with the user's decimal separator.
std::string Hours(THours hours, const FormatSettings& regional) {
  return FormatHours(hours, 2, regional);
}

// The employee's line; nothing for an employee without a valid empindex. Raises when a
// sum of quarter hours lies outside 0..65535 (the employee is left out).
std::optional<std::string> ManagersReportLine(pugi::xml_node employee,
                                              const std::string& departmentId,
                                              const ScheduleStart& start,
                                              const FormatSettings& regional) {
  const std::optional<std::int32_t> employeeSeq =
      ParseInteger(SelectNodeText(employee, "empindex"));
  if (!employeeSeq || *employeeSeq < 0) return std::nullopt;
  const EmployeeWeek week = SumEmployeeWeek(employee, departmentId, start);
  FieldLine line;
  line.Quoted(week.Badge).Quoted(SelectNodeText(employee, "schedulename"));
  line.Quoted(IsTrueFlag(SelectNodeText(employee, "salaried")) ? "S" : "W");
  line.Plain(Hours(QHToHours(week.WorkedTotal), regional));
  line.Plain(Hours(QHToHours(week.AvailableTotal), regional));
  line.Plain(Hours(MinutesToHours(week.PaidMinutes), regional));
  int days = 0;
  for (const bool shiftDay : week.ShiftDays) days += shiftDay ? 1 : 0;
  line.Integer(days);
  for (const std::int64_t worked : week.WorkedPerDay) {
    line.Plain(Hours(QHToHours(worked), regional));
  }
  return line.Text();
}

// The statistics element's line for the day ordinal.
std::string StatisticsLine(pugi::xml_node statistics, int ordinal, const FormatSettings& regional) {
  FieldLine line;
  line.Integer(ordinal);
  line.Plain(ReadStatInteger(statistics, "traffic"));
  for (const std::string_view amount :
       {"wagevariable", "wagenonvariable", "wageunpaidbreaks", "wagehours", "averagewage",
        "laborcost", "laborpercent", "salespmh", "salariedvariablehours",
        "salariednonvariablehours", "salariedhours"}) {
    line.Plain(ReadStatAmount(statistics, amount, regional));
  }
  line.Plain(ReadStatInteger(statistics, "unscheduleshifts"));
  line.Plain(ReadStatInteger(statistics, "totalshifts"));
  return line.Text();
}

// The number of a statistics field as the document writes it ('.' as decimal point).
std::optional<Decimal> ReadStatNumber(pugi::xml_node statistics, std::string_view name) {
  return ParseDecimal(SelectNodeText(statistics, name));
}

}  // namespace

std::string ReadStatInteger(pugi::xml_node statistics, std::string_view name) {
  const std::optional<Decimal> value = ReadStatNumber(statistics, name);
  return value ? IntToStr(RoundHalfEven(*value)) : "0";
}

std::string ReadStatAmount(pugi::xml_node statistics, std::string_view name,
                           const FormatSettings& regional) {
  const std::optional<Decimal> value = ReadStatNumber(statistics, name);
  return value ? FormatFixed(*value, 2, regional) : "0.00";
}

void WriteManagersReportSection(const ScheduleSectionContext& context) {
  const std::optional<ScheduleStart> start = ReadScheduleStart(context);
  if (!start) return;
  WriteCommentBlock(context.Out, kManagersReportComments);
  const std::string departmentId = DepartmentIdOf(context);
  WriteEntryLines(context.Out, SelectNodes(context.Schedule, ScheduleEmployeesPath),
                  [&](pugi::xml_node employee) {
                    return ManagersReportLine(employee, departmentId, *start,
                                              context.RegionalSettings);
                  });
}

void WriteStatisticsReportSection(const ScheduleSectionContext& context) {
  const std::optional<ScheduleStart> start = ReadScheduleStart(context);
  if (!start) return;
  WriteCommentBlock(context.Out, kStatisticsReportComments);
  const pugi::xml_node department = FindDepartmentAgain(context);
  if (!department) return;
  std::array<std::string, DaysPerWeek> lines;
  for (const pugi::xpath_node& statistics : SelectNodes(department, DeptStatisticsPath)) {
    ReadOrLeaveOut([&] {
      const int dayNumber = StrToInt(SelectNodeText(statistics.node().parent(), "daynum"));
      const int ordinal = WeekdayIndexAfter(dayNumber, start->Start);
      lines[static_cast<std::size_t>(ordinal)] =
          StatisticsLine(statistics.node(), ordinal, context.RegionalSettings);
    });
  }
  for (const std::string& line : lines) {
    if (!line.empty()) context.Out.WriteLine(line);
  }
}

}  // namespace faldine
