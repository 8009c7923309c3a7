#include "interface_files/ScheduledHoursFile.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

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

constexpr std::uint32_t kMinutesPerDay = 24 * 60;

// What one call counted, for its closing messages and its result.
struct ExportCounts {
  int ErrorEntries = 0;     // unpaid-break allotments that failed
  int CriticalEntries = 0;  // shifts, segments and records that failed
  int WrittenEntries = 0;
  bool RecordWriteFailed = false;
};

// What every record of the schedule's week shares.
struct ScheduleWeek {
  std::string MondayText;  // the week's Monday, six digits
  int BoundaryHour = 0;    // the hour at which one business day ends and the next begins
};

// What a shift holds for every segment: read for every shift of the schedule, so that
// a bad length or unpaid-break text counts whatever the department.
struct ShiftTotals {
  std::uint32_t LengthMinutes = 0;  // rounded to a quarter hour
  std::uint32_t UnpaidMinutes = 0;  // none to allot when the text is empty, missing or not positive
};

ShiftTotals ReadShiftTotals(pugi::xml_node shift) {
  const std::string unpaidText = SelectNodeText(shift, "unpaidbreaks");
  const std::int32_t unpaid = unpaidText.empty() ? 0 : StrToInt(unpaidText);
  return {RoundToQuarterHour(HoursTextToMinutes(SelectNodeText(shift, "length"))),
          static_cast<std::uint32_t>(std::max(unpaid, 0))};
}

// Spreads a shift's unpaid break minutes over its segments, in proportion to their
// lengths; the last segment gets what the others left.
class UnpaidBreakAllotment {
 public:
  UnpaidBreakAllotment(ShiftTotals shift, std::size_t segmentCount)
      : FShift(shift), FSegmentCount(segmentCount), FRemaining(shift.UnpaidMinutes) {}

  // The unpaid minutes of segment `index` (from 0), `segmentMinutes` long. A shift
  // length of 0 cannot share its minutes out: the segment gets none and one error
  // entry is counted.
  std::uint32_t Allot(std::size_t index, std::uint32_t segmentMinutes, int& errorEntries) {
    if (FShift.UnpaidMinutes == 0) return 0;
    if (FSegmentCount == 1) return FShift.UnpaidMinutes;
    if (index + 1 == FSegmentCount) return std::exchange(FRemaining, 0);
    if (FShift.LengthMinutes == 0) {
      ++errorEntries;
      return 0;
    }
    // Exactly S * U / L: both factors fit 32 bits, so the product fits 64.
    const std::int64_t share = RoundHalfEven(
        static_cast<std::int64_t>(segmentMinutes) * FShift.UnpaidMinutes, FShift.LengthMinutes);
    const auto allotted = static_cast<std::uint32_t>(std::min<std::int64_t>(FRemaining, share));
    FRemaining -= allotted;
    return allotted;
  }

 private:
  ShiftTotals FShift;
  std::size_t FSegmentCount;
  std::uint32_t FRemaining;
};

// Collects the segments of one shift of the department; a segment that fails is
// counted and left out, and leaves the unpaid minutes to allot unchanged.
void CollectShiftSegments(pugi::xml_node shift, ShiftTotals totals, const std::string& dept,
                          std::vector<TShiftHolder>& entries, ExportCounts& counts) {
  const pugi::xml_node empDept = shift.parent();
  const std::string empId = SelectNodeText(empDept.parent().parent(), "empid");
  const std::string badge = SelectNodeText(empDept, "badge");
  const pugi::xpath_node_set segments = SelectNodes(shift, "segment");
  UnpaidBreakAllotment allotment(totals, segments.size());
  for (std::size_t index = 0; index < segments.size(); ++index) {
    const pugi::xml_node segment = segments[index].node();
    try {
      const DateTime start = XMLTextToDateTime(SelectNodeText(segment, "startdt"));
      const DateTime finish = XMLTextToDateTime(SelectNodeText(segment, "finishdt"));
      std::string station = SelectNodeText(segment, "segstation");
      const std::uint32_t minutes =
          RoundToQuarterHour(HoursTextToMinutes(SelectNodeText(segment, "seglength")));
      const std::uint32_t unpaid = allotment.Allot(index, minutes, counts.ErrorEntries);
      entries.emplace_back(empId, start, finish, badge, dept, std::move(station), minutes, unpaid);
    } catch (...) {
      ++counts.CriticalEntries;
    }
  }
}

// The segments of the department's shifts in the schedule, in document order.
std::vector<TShiftHolder> CollectSegments(pugi::xml_node schedule, const std::string& deptId,
                                          ExportCounts& counts) {
  std::vector<TShiftHolder> entries;
  for (const pugi::xpath_node& shift : SelectNodes(schedule, ScheduleShiftsPath)) {
    try {
      const std::string dept = SelectNodeText(shift.node().parent(), "deptid");
      const ShiftTotals totals = ReadShiftTotals(shift.node());
      if (SameTextOrNumber(dept, deptId)) {
        CollectShiftSegments(shift.node(), totals, dept, entries, counts);
      }
    } catch (...) {
      ++counts.CriticalEntries;
    }
  }
  return entries;
}

std::string RecordLine(const TShiftHolder& entry, const ScheduleWeek& week,
                       const FormatSettings& exportSettings) {
  const std::uint32_t paidMinutes =
      entry.MinutesLength() > entry.UnpaidBreaksMinutes()
          ? std::min(entry.MinutesLength() - entry.UnpaidBreaksMinutes(), kMinutesPerDay)
          : 0;
  const DateTime businessDay = entry.StartDT().AddMinutes(-60 * week.BoundaryHour);
  FieldLine line;
  line.Quoted("C").Plain(entry.Dept()).Plain(week.MondayText);
  line.Quoted(ScheduledHoursDayLetters[DateToDayOfWeek(businessDay) - 1]);
  line.Plain(entry.EmpID()).Quoted(entry.Station());
  line.Plain(TimeToHHMM(entry.StartDT())).Plain(TimeToHHMM(entry.FinishDT()));
  line.Plain(FormatRatio(paidMinutes, 60, 2, exportSettings));
  return line.Text();
}

void WriteRecords(AnsiTextFile& file, const std::vector<TShiftHolder>& entries,
                  const ScheduleWeek& week, const FormatSettings& exportSettings,
                  ExportCounts& counts) {
  for (const TShiftHolder& entry : entries) {
    try {
      if (file.WriteLine(RecordLine(entry, week, exportSettings))) {
        ++counts.WrittenEntries;
      } else {
        counts.RecordWriteFailed = true;
        ++counts.CriticalEntries;
      }
    } catch (...) {
      ++counts.CriticalEntries;
    }
  }
}

void LogCounts(TImportLogger& logger, const ExportCounts& counts) {
  if (counts.ErrorEntries > 0) {
    logger.Add("Exporting to SCDHRS-C.TMP completed with " + IntToStr(counts.ErrorEntries) +
                   " error entries",
               llEntry);
  } else {
    logger.Add("Exporting to SCDHRS-C.TMP complete. " + IntToStr(counts.WrittenEntries) +
                   " entries added.",
               llEntry);
  }
  if (counts.CriticalEntries > 0) {
    logger.Add("ERROR: Critical error encountered exporting " + IntToStr(counts.CriticalEntries) +
                   " shift segments",
               llEntry);
  }
}

// Collects, sorts and writes the records of the last current schedule. Raises when the
// schedule has no "startdatetime"; a start that is no date-time writes nothing.
void ExportSchedule(AnsiTextFile& file, const std::string& deptId, TImportLogger& logger,
                    TXmlDocument& document, ExportCounts& counts) {
  const pugi::xml_node schedule = LastCurrentSchedule(document.DocumentElement());
  if (!schedule) {
    logger.Add("No schedule information on file", llEntry);
    return;
  }
  logger.Add("Current schedule found", llEntry);
  DateTime scheduleStart;
  if (TryXMLTextToDateTime(RequiredNodeText(schedule, "startdatetime"), scheduleStart)) {
    const ScheduleWeek week{DateToMMDDYY(WeekMonday(scheduleStart)), BoundaryHour(scheduleStart)};
    std::vector<TShiftHolder> entries = CollectSegments(schedule, deptId, counts);
    std::stable_sort(
        entries.begin(), entries.end(),
        [](const TShiftHolder& a, const TShiftHolder& b) { return CompareShiftHolders(a, b) < 0; });
    FormatSettings exportSettings;
    InitExportFormatSettings(exportSettings);
    WriteRecords(file, entries, week, exportSettings, counts);
  }
  LogCounts(logger, counts);
}

// WriteScheduledHoursFile, telling which operation on the file failed.
WriterResult ExportScheduledHours(const std::string& deptId, TImportLogger& logger,
                                  const std::string& exportDirectory, TXmlDocument& document) {
  logger.Add("Exporting to SCDHRS-C.TMP - Dept: " + deptId + ", Export path: " + exportDirectory,
             llEntry);
  const std::string fileName =
      IncludeTrailingPathDelimiter(exportDirectory) + std::string(ScheduledHoursFileName);
  AnsiTextFile file;
  if (!file.Open(fileName, AnsiTextFile::OpenMode::Append)) {
    logger.Add("Error: Unable to open output file \"" + fileName + "\" Exporting to \"" +
                   std::string(ScheduledHoursFileName) + "\"",
               llEntry);
    if (!file.NotRegularFileMessage().empty()) logger.Add(file.NotRegularFileMessage(), llEntry);
    return {false, file.Failure()};
  }
  ExportCounts counts;
  bool result = true;
  try {
    ExportSchedule(file, deptId, logger, document, counts);
    result = !counts.RecordWriteFailed;
  } catch (...) {
    logger.Add("Exporting to SCDHRS-C.TMP - critical error while processing \"" + fileName + "\"",
               llEntry);
    result = false;
  }
  file.CloseOrRaise(fileName, counts.RecordWriteFailed);
  return {result, file.Failure()};
}

}  // namespace

TShiftHolder::TShiftHolder(std::string empID, DateTime theStartDT, DateTime theFinishDT,
                           std::string theEmpBadge, std::string theDept, std::string theStation,
                           std::uint32_t minutesLength, std::uint32_t theUnpaidBreaksMinutes)
    : FEmpID(std::move(empID)),
      FStartDT(theStartDT),
      FFinishDT(theFinishDT),
      FEmpBadge(std::move(theEmpBadge)),
      FDept(std::move(theDept)),
      FStation(std::move(theStation)),
      FMinutesLength(minutesLength),
      FUnpaidBreaksMinutes(theUnpaidBreaksMinutes) {}

std::int64_t HoursTextToMinutes(std::string_view hoursText) {
  const std::optional<Decimal> minutes = MultiplyDecimal(StrToDecimal(hoursText), 60);
  if (!minutes) throw EConvertError("Range check error");
  return RoundHalfEven(*minutes);
}

std::uint32_t RoundToQuarterHour(std::int64_t minutes) {
  // The largest 32-bit value is a multiple of 15, so rounding never leaves the range.
  if (minutes < 0 || minutes > std::numeric_limits<std::uint32_t>::max()) {
    throw EConvertError("Range check error");
  }
  return static_cast<std::uint32_t>((minutes + 7) / 15 * 15);
}

int CompareShiftHolders(const TShiftHolder& a, const TShiftHolder& b) {
  if (const int byDept = CompareTextIgnoringCase(a.Dept(), b.Dept()); byDept != 0) return byDept;
  const auto byStart = a.StartDT() <=> b.StartDT();
  return byStart < 0 ? -1 : (byStart > 0 ? 1 : 0);
}

bool WriteScheduledHoursFile(const std::string& deptId, TImportLogger& logger,
                             const std::string& exportDirectory, TXmlDocument& document) {
  return ExportScheduledHours(deptId, logger, exportDirectory, document).Succeeded;
}

namespace scheduled_hours_file {

WriterResult Write(WriterContext& context) {
  return ExportScheduledHours(context.DeptId, context.Logger, context.ExportPath, context.Document);
}

}  // namespace scheduled_hours_file

}  // namespace faldine
