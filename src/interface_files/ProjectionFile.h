// The projection file "PROJ.DTX": for one department and the current week, one line
// with the projected sales and the scheduled labour hours of each day, Monday to Sunday.
#pragma once

#include <pugixml.hpp>

#include <array>
#include <string>
#include <string_view>

#include "processing/ImportLoggerUnit.h"
#include "processing/WriterContext.h"
#include "xml/XmlDocument.h"

namespace faldine {

// Seven daily sums in double precision, Monday first (index = ISO day - 1), accumulated
// in document order, and the number of entries that could not be used.
struct DailyFigures {
  std::array<double, 7> Values{};
  int Errors = 0;
};

// The department's projected sales per day: the first scheduledept of `schedule` whose
// departmentid matches `deptId` by SameTextOrNumber (a department without departmentid
// before it counts one error and ends the search), and the "sales" above zero of its
// projection hours. An hour's sales count for the day of its start minus four hours, so
// the first four hours of a calendar day count for the day before. An hour without a
// valid "datetime", with a sales text that is no decimal number, or whose sales would
// make its day's sum too large for a double counts one error and adds nothing. All zero
// without a schedule or a matching department.
DailyFigures DailyProjectedSales(std::string_view deptId, pugi::xml_node schedule);

// The department's scheduled labour hours per day: every shift of `schedule` whose
// membership's deptid, untrimmed, equals `deptId` ignoring case (no numeric match: '007'
// is not '7') adds 0.25 hours for each quarter-hour index from its "qhstart" to its
// "qhfinish", both included, to day slot index / 96 (truncated toward zero; slots above
// 6 are dropped). Slot k is the day of the schedule's start date plus k days. A shift
// without deptid, qhstart or qhfinish, or with an index that is no integer, counts one
// error. A "startdatetime" that is missing or invalid counts one error and leaves every
// day at zero.
DailyFigures DailyLabourHours(std::string_view deptId, pugi::xml_node schedule);

// Appends the department's line for the first current schedule to "PROJ.DTX" in
// `exportDirectory` (the file is created when missing). Returns true when the line was
// written and the file closed. Without a current schedule holding the department, logs
// that there is no data and leaves the file untouched. Entries that fail are counted and
// logged; the line is written without them. A missing or invalid "startdatetime" writes
// no line.
bool WriteProjectionFile(const std::string& deptId, TImportLogger& logger,
                         const std::string& exportDirectory, TXmlDocument& document);

namespace projection_file {

// The run's writer: WriteProjectionFile into the export path.
WriterResult Write(WriterContext& context);

}  // namespace projection_file

}  // namespace faldine
