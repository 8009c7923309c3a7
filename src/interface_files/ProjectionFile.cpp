#include "interface_files/ProjectionFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "files/AnsiTextFile.h"
#include "files/FileSystem.h"
#include "files/OutputFileNames.h"
#include "text/FieldLine.h"
#include "text/Numbers.h"
#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

constexpr int kDaysPerWeek = 7;
// A projection hour's sales count for the day of its start this many minutes earlier.
constexpr int kSalesDayShiftMinutes = 240;
constexpr std::int64_t kQuartersPerDay = 96;
constexpr double kHoursPerQuarter = 0.25;

// --- Sales

// Adds the sales of one projection hour to its day. False when the hour cannot be
// used: no valid start, a sales text that is no number, or a sum too large for a
// double. Raises EMissingElement when the hour has no "datetime".
bool AddHourSales(pugi::xml_node hour, std::array<double, kDaysPerWeek>& sales) {
  DateTime start;
  if (!TryXMLTextToDateTime(RequiredNodeText(hour, "datetime"), start)) return false;
  const int day = DateToDayOfWeek(start.AddMinutes(-kSalesDayShiftMinutes));
  const std::string text = SelectNodeText(hour, "sales");
  if (text.empty()) return true;
  const std::optional<double> value = ParseDouble(text);
  if (!value) return false;
  if (*value <= 0) return true;
  const double sum = sales[day - 1] + *value;
  if (!std::isfinite(sum)) return false;
  sales[day - 1] = sum;
  return true;
}

// --- Labour

// How many of the quarter-hour indexes first..last fall in day slot `slot`. Index q
// belongs to slot q / 96 truncated toward zero, so slot 0 also takes the 95 indexes
// before the schedule start. Counted, not walked: a range may span billions.
std::int64_t QuartersInSlot(std::int64_t first, std::int64_t last, int slot) {
  const std::int64_t slotLast = (slot + 1) * kQuartersPerDay - 1;
  const std::int64_t slotFirst = slot == 0 ? -slotLast : slot * kQuartersPerDay;
  return std::max<std::int64_t>(0, std::min(last, slotLast) - std::max(first, slotFirst) + 1);
}

// Adds the quarter hours of one shift of the department to the day slots. Raises when
// the shift lacks its membership's deptid, its qhstart or qhfinish, or an index is no
// integer.
void AddShiftQuarters(pugi::xml_node shift, std::string_view deptId,
                      std::array<double, kDaysPerWeek>& slots) {
  if (!SameText(RequiredUntrimmedNodeText(shift.parent(), "deptid"), deptId)) return;
  const std::int64_t first = StrToInt(RequiredNodeText(shift, "qhstart"));
  const std::int64_t last = StrToInt(RequiredNodeText(shift, "qhfinish"));
  for (int slot = 0; slot < kDaysPerWeek; ++slot) {
    // Exactly the sum of 0.25 added once per quarter: every partial sum is a multiple
    // of 0.25 far below the doubles' 53 bits.
    const std::int64_t quarters = QuartersInSlot(first, last, slot);
    if (quarters > 0) slots[slot] += kHoursPerQuarter * static_cast<double>(quarters);
  }
}

// --- The line

// The start of the schedule week; raises when "startdatetime" is missing or invalid.
DateTime ScheduleStart(pugi::xml_node schedule) {
  return XMLTextToDateTime(SelectNodeText(schedule, "startdatetime"));
}

// A day's sales rounded to a whole number, an exact half to the even neighbour, in
// decimal without leading zeros. Any finite sum is written in full.
std::string WholeNumberText(double value) {
  char buffer[std::numeric_limits<double>::max_exponent10 + 3];  // every digit and a sign
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::nearbyint(value),
                                 std::chars_format::fixed, 0)
                       .ptr;
  return std::string(buffer, end);
}

// A day's labour hours with two decimals, as "%.2f" writes a double: its 15 significant
// digits rounded half away from zero.
std::string HoursText(double value, const FormatSettings& settings) {
  return FormatFixed(DoubleToDecimal(value).value(), 2, settings);
}

// The department's line, logging the counts of entries that failed. Raises when the
// schedule has no valid "startdatetime".
std::string ProjectionLine(const std::string& deptId, pugi::xml_node schedule,
                           const FormatSettings& settings, TImportLogger& logger) {
  const DailyFigures sales = DailyProjectedSales(deptId, schedule);
  if (sales.Errors > 0) {
    logger.Add(IntToStr(sales.Errors) + " errors encountered defining projected sales", llEntry);
  }
  const DailyFigures labour = DailyLabourHours(deptId, schedule);
  if (labour.Errors > 0) {
    logger.Add("; " + IntToStr(labour.Errors) + " errors encountered defining projected labour",
               llEntry);
  }
  FieldLine line;
  line.Quoted("C").Plain(deptId).Plain(DateToMMDDYY(WeekMonday(ScheduleStart(schedule))));
  for (int day = 0; day < kDaysPerWeek; ++day) {
    line.Plain(WholeNumberText(sales.Values[day]));
    line.Plain(HoursText(labour.Values[day], settings));
  }
  return line.Text();
}

// WriteProjectionFile, telling which operation on the file failed.
WriterResult ExportProjection(const std::string& deptId, TImportLogger& logger,
                              const std::string& exportDirectory, TXmlDocument& document) {
  FormatSettings settings;
  InitExportFormatSettings(settings);
  const std::string fileName(ProjectionFileName);
  const pugi::xml_node schedule = FirstCurrentSchedule(document.DocumentElement());
  if (!FindScheduleDept(schedule, deptId)) {
    logger.Add("Unable to export " + fileName + " - Dept: " + deptId +
                   ", Export path: " + exportDirectory + ", no data found",
               llEntry);
    return {};
  }
  logger.Add("Exporting " + fileName + " - Dept: " + deptId + ", Export path: " + exportDirectory,
             llEntry);
  AnsiTextFile file;
  if (!file.Open(IncludeTrailingPathDelimiter(exportDirectory) + fileName,
                 AnsiTextFile::OpenMode::Append)) {
    logger.Add("Unable to create export path \"" + exportDirectory + "\"", llEntry);
    if (!file.NotRegularFileMessage().empty()) logger.Add(file.NotRegularFileMessage(), llEntry);
    return {false, file.Failure()};
  }
  bool result = false;
  try {
    result = file.WriteLine(ProjectionLine(deptId, schedule, settings, logger));
  } catch (...) {
    logger.Add("Critical error encountered defining projected values", llEntry);
  }
  if (!file.Close()) {
    logger.Add("Critical error encountered closing PROJ.DTX file", llEntry);
    result = false;
  }
  return {result, file.Failure()};
}

}  // namespace

DailyFigures DailyProjectedSales(std::string_view deptId, pugi::xml_node schedule) {
  DailyFigures sales;
  pugi::xml_node dept;
  try {
    dept = FindScheduleDept(schedule, deptId, MissingDeptId::Raises);
  } catch (...) {
    ++sales.Errors;
    return sales;
  }
  for (const pugi::xpath_node& hour : SelectNodes(dept, DeptProjectionHoursPath)) {
    try {
      if (!AddHourSales(hour.node(), sales.Values)) ++sales.Errors;
    } catch (...) {
      ++sales.Errors;
    }
  }
  return sales;
}

DailyFigures DailyLabourHours(std::string_view deptId, pugi::xml_node schedule) {
  DailyFigures hours;
  std::array<double, kDaysPerWeek> slots{};
  for (const pugi::xpath_node& shift : SelectNodes(schedule, ScheduleShiftsPath)) {
    try {
      AddShiftQuarters(shift.node(), deptId, slots);
    } catch (...) {
      ++hours.Errors;
    }
  }
  try {
    const DateTime startDate = ScheduleStart(schedule).DatePart();
    for (int slot = 0; slot < kDaysPerWeek; ++slot) {
      hours.Values[startDate.AddDays(slot).IsoDayOfWeek() - 1] = slots[slot];
    }
  } catch (...) {
    ++hours.Errors;
  }
  return hours;
}

bool WriteProjectionFile(const std::string& deptId, TImportLogger& logger,
                         const std::string& exportDirectory, TXmlDocument& document) {
  return ExportProjection(deptId, logger, exportDirectory, document).Succeeded;
}

namespace projection_file {

WriterResult Write(WriterContext& context) {
  return ExportProjection(context.DeptId, context.Logger, context.ExportPath, context.Document);
}

}  // namespace projection_file

}  // namespace faldine
