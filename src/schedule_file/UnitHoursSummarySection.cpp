#include "schedule_file/UnitHoursSummarySection.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "schedule_file/QuarterHours.h"
#include "text/FieldLine.h"
#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

constexpr std::string_view kUnitHoursSummaryComments[] = {
    "",
    "[UnitHoursSummary]",
    "; This section documents the total unit and non-unit hours used per day by each job.",
    "; The boundary time between days is defined in the [DailyBoundaryTime] section.",
    "",
    "; Line format: The job code, followed by unit and non-unit hours values for the",
    "; days Sun, Mon, .. , Fri, Sat.",
    "",
};

// The hours of one job code per day ordinal (0 = Sunday .. 6 = Saturday), kept in
// quarter hours.
class TStnInfo {
 public:
  explicit TStnInfo(bool isVariable) : FIsVariable(isVariable) {}

  // Whether the station is unit producing.
  bool IsVariable() const { return FIsVariable; }

  void AddVarQHours(int dayIndex, std::int64_t varQHours) {
    FDayVariableQHTotals[Index(dayIndex)] += varQHours;
  }
  void AddNonVarQHours(int dayIndex, std::int64_t nonVarQHours) {
    FDayNonVariableQHTotals[Index(dayIndex)] += nonVarQHours;
  }

  THours VarHrs(int dayIndex) const {
    return {FDayVariableQHTotals[Index(dayIndex)], QuarterHoursPerHour};
  }
  THours NonVarHrs(int dayIndex) const {
    return {FDayNonVariableQHTotals[Index(dayIndex)], QuarterHoursPerHour};
  }

 private:
  static std::size_t Index(int dayIndex) { return static_cast<std::size_t>(dayIndex); }

  bool FIsVariable;
  std::array<std::int64_t, DaysPerWeek> FDayVariableQHTotals{};
  std::array<std::int64_t, DaysPerWeek> FDayNonVariableQHTotals{};
};

// Job codes in the one order ignoring case; codes that differ only in case are one.
struct JobCodeOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const {
    return CompareTextIgnoringCase(a, b) < 0;
  }
};

using JobCodeList = std::map<std::string, TStnInfo, JobCodeOrder>;

// One day of the week, in quarter hours from the schedule start.
struct ScheduleDay {
  TQHSpan Window;  // the schedule day that falls on this weekday
  bool Open = false;
  TQHSpan Opening = EmptyQHSpan;
};

// Indexed by day ordinal.
using ScheduleWeek = std::array<ScheduleDay, DaysPerWeek>;

ScheduleWeek DayWindows(DateTime start) {
  ScheduleWeek week;
  for (int day = 0; day < DaysPerWeek; ++day) {
    week[static_cast<std::size_t>(WeekdayIndexAfter(day, start))].Window = ScheduleDayWindow(day);
  }
  return week;
}

// Enters an open deptday's hours under the weekday of its opening; raises when it
// cannot be read. A day that is not open changes nothing.
void EnterOpeningHours(pugi::xml_node deptDay, std::int32_t startQH, ScheduleWeek& week) {
  if (!IsTrueFlag(SelectNodeText(deptDay, "isopen"))) return;
  const DateTime open = XMLTextToDateTime(SelectNodeText(deptDay, "open"));
  const DateTime close = XMLTextToDateTime(SelectNodeText(deptDay, "close"));
  const TQHSpan opening = MakeQHSpan(RelativeQH(open, startQH), RelativeQH(close, startQH));
  ScheduleDay& day = week[static_cast<std::size_t>(WeekdayIndex(open))];
  day.Open = true;
  day.Opening = opening;
}

ScheduleWeek ReadScheduleWeek(pugi::xml_node department, DateTime start, std::int32_t startQH) {
  ScheduleWeek week = DayWindows(start);
  for (const pugi::xpath_node& deptDay : SelectNodes(department, DeptDaysPath)) {
    ReadOrLeaveOut([&] { EnterOpeningHours(deptDay.node(), startQH, week); });
  }
  return week;
}

JobCodeList ReadJobCodes(pugi::xml_node department) {
  JobCodeList jobCodes;
  for (const pugi::xpath_node& station : SelectNodes(department, DeptStationsPath)) {
    std::string id = SelectNodeText(station.node(), "id");
    if (id.empty()) continue;
    // A code already listed keeps its first entry.
    jobCodes.try_emplace(std::move(id), IsTrueFlag(SelectNodeText(station.node(), "variable")));
  }
  return jobCodes;
}

// Adds the span's quarter hours to the station, day by day.
void AddSpan(TQHSpan span, const ScheduleWeek& week, TStnInfo& station) {
  for (int ordinal = 0; ordinal < DaysPerWeek; ++ordinal) {
    const ScheduleDay& day = week[static_cast<std::size_t>(ordinal)];
    TQHSpan part;
    if (!IntersectQHSpans(day.Window, span, part)) continue;
    const std::int32_t length = QHSpanLength(part);
    if (!station.IsVariable()) {
      station.AddNonVarQHours(ordinal, length);
      continue;
    }
    TQHSpan openPart;
    const std::int32_t unit =
        day.Open && IntersectQHSpans(part, day.Opening, openPart) ? QHSpanLength(openPart) : 0;
    station.AddVarQHours(ordinal, unit);
    station.AddNonVarQHours(ordinal, length - unit);
  }
}

// Counts the segment for its station when that is one of the job codes; raises when
// its times cannot be read.
void CountSegment(pugi::xml_node segment, std::int32_t startQH, const ScheduleWeek& week,
                  JobCodeList& jobCodes) {
  const auto [stationText, startText, finishText] =
      ChildTexts<3>(segment, {"segstation", "startdt", "finishdt"});
  const auto station = jobCodes.find(stationText);
  if (station == jobCodes.end()) return;  // an empty segstation is no job code either
  const TQHSpan span = MakeQHSpan(RelativeQH(XMLTextToDateTime(startText), startQH),
                                  RelativeQH(XMLTextToDateTime(finishText), startQH));
  AddSpan(span, week, station->second);
}

void CountSegments(pugi::xml_node schedule, std::int32_t startQH, const ScheduleWeek& week,
                   JobCodeList& jobCodes) {
  for (const pugi::xpath_node& segment : SelectNodes(schedule, ScheduleSegmentsPath)) {
    ReadOrLeaveOut([&] { CountSegment(segment.node(), startQH, week, jobCodes); });
  }
}

std::string JobCodeLine(const std::string& jobCode, const TStnInfo& station,
                        const FormatSettings& settings) {
  constexpr int kDecimals = 2;
  FieldLine line;
  line.Quoted(jobCode);
  for (int ordinal = 0; ordinal < DaysPerWeek; ++ordinal) {
    line.Plain(FormatHours(station.VarHrs(ordinal), kDecimals, settings));
    line.Plain(FormatHours(station.NonVarHrs(ordinal), kDecimals, settings));
  }
  return line.Text();
}

}  // namespace

void WriteUnitHoursSummarySection(const ScheduleSectionContext& context) {
  const std::optional<DateTime> start = DocumentScheduleStart(context.Schedule);
  if (!start) return;
  const pugi::xml_node department = FindDepartmentAgain(context);
  if (!department) return;
  const std::int32_t startQH = DateTimeToQH(*start);
  const ScheduleWeek week = ReadScheduleWeek(department, *start, startQH);
  JobCodeList jobCodes = ReadJobCodes(department);
  CountSegments(context.Schedule, startQH, week, jobCodes);

  WriteCommentBlock(context.Out, kUnitHoursSummaryComments);
  for (const auto& [jobCode, station] : jobCodes) {
    context.Out.WriteLine(JobCodeLine(jobCode, station, context.RegionalSettings));
  }
}

}  // namespace faldine
