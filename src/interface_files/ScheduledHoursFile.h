// The scheduled hours file "SCDHRS-C.TMP": one record per worked segment of every shift
// of a department in the current week, with its paid hours, for the back-office
// program of the ZUB interface. A shift's unpaid break minutes are spread over its
// segments in proportion to their lengths; the records are written sorted by start.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "processing/ImportLoggerUnit.h"
#include "processing/WriterContext.h"
#include "text/DateTime.h"
#include "xml/XmlDocument.h"

namespace faldine {

// One collected segment: who works it, where, when, its length and the unpaid break
// minutes allotted to it. A small value; its fields are read-only once made.
class TShiftHolder {
 public:
  TShiftHolder(std::string empID, DateTime theStartDT, DateTime theFinishDT,
               std::string theEmpBadge, std::string theDept, std::string theStation,
               std::uint32_t minutesLength, std::uint32_t theUnpaidBreaksMinutes);

  // The employee's identifier, trimmed; may be empty.
  const std::string& EmpID() const { return FEmpID; }
  DateTime StartDT() const { return FStartDT; }
  DateTime FinishDT() const { return FFinishDT; }
  // The employee's badge in the department, trimmed; may be empty. Not written.
  const std::string& EmpBadge() const { return FEmpBadge; }
  // The department identifier as the document writes it, trimmed.
  const std::string& Dept() const { return FDept; }
  // The segment's station, trimmed; may be empty.
  const std::string& Station() const { return FStation; }
  // The segment's length in minutes, a multiple of 15.
  std::uint32_t MinutesLength() const { return FMinutesLength; }
  std::uint32_t UnpaidBreaksMinutes() const { return FUnpaidBreaksMinutes; }

 private:
  std::string FEmpID;
  DateTime FStartDT;
  DateTime FFinishDT;
  std::string FEmpBadge;
  std::string FDept;
  std::string FStation;
  std::uint32_t FMinutesLength;
  std::uint32_t FUnpaidBreaksMinutes;
};

// The day letters of the records, by ISO day: entry d - 1 is day d (Monday "M" ..
// Sunday "U").
inline constexpr std::array<std::string_view, 7> ScheduledHoursDayLetters = {"M", "T", "W", "R",
                                                                             "F", "A", "U"};

// A decimal text of hours ('.' as decimal separator) in minutes, rounded to the nearest
// whole minute with an exact half going to the even neighbour: "7.5" gives 450, "0.125"
// gives 8. Raises EConvertError when the text is no decimal number or too large.
std::int64_t HoursTextToMinutes(std::string_view hoursText);

// The minutes rounded to a quarter hour: remainders 0 to 7 go down, 8 to 14 go up (442
// gives 435, 443 gives 450). Minutes are counted in unsigned 32-bit fields: raises
// EConvertError ("Range check error") when `minutes` is negative or above that range.
std::uint32_t RoundToQuarterHour(std::int64_t minutes);

// The order of the records: by department text ignoring case, then by start, earlier
// first. Negative, zero or positive as `a` sorts before, with or after `b`.
int CompareShiftHolders(const TShiftHolder& a, const TShiftHolder& b);

// Appends the records of the department's segments in the current week (the last
// current schedule of `document`) to "SCDHRS-C.TMP" in `exportDirectory`, created when
// missing. Segments of shifts whose "deptid" matches `deptId` by SameTextOrNumber are
// collected, sorted with CompareShiftHolders (entries that compare equal keep their
// document order) and written. A shift, segment or record that fails is counted and
// reported at the end, the others are written; a failed unpaid-break allotment is
// reported as an error entry and its segment gets no unpaid minutes.
//
// Returns false when the file cannot be opened, when an error outside a single shift,
// segment or record ends the writer (a schedule without "startdatetime"), or when a
// record could not be written; true otherwise. Raises EInOutError when the records all
// went to the file but the file could not be completed at its close.
bool WriteScheduledHoursFile(const std::string& deptId, TImportLogger& logger,
                             const std::string& exportDirectory, TXmlDocument& document);

namespace scheduled_hours_file {

// The run's writer: WriteScheduledHoursFile into the export path.
WriterResult Write(WriterContext& context);

}  // namespace scheduled_hours_file

}  // namespace faldine
