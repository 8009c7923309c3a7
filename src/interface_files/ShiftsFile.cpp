/*
 * Appends one line per department shift of the last current schedule to the shifts file.
 * ExportShifts opens the file for appending, WriteShiftLines walks every shift of that schedule
 * and asks ShiftLine for its line, and the file is then closed with CloseOrRaise. A shift of
 * another department is skipped without counting, while a shift that raises or whose line the file
 * refuses counts as failed and makes the result false. A document with no current schedule writes
 * nothing and still succeeds.
 */
#include "interface_files/ShiftsFile.h"

#include "files/AnsiTextFile.h"
#include "files/FileSystem.h"
#include "files/OutputFileNames.h"
#include "text/FieldLine.h"
#include "text/Numbers.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

// Year, month, day and hour*100 + minute, each without leading zeros.
void AddDateTimeFields(FieldLine& line, DateTime value) {
  const CivilDate date = value.Date();
  line.Integer(date.Year).Integer(date.Month).Integer(date.Day);
  // For example 9:05 gives 905 and midnight gives 0.
  line.Integer(value.Hour() * 100 + value.Minute());
}

// The line of one shift, or nothing when the shift belongs to another department.
// Raises when a required element is missing or a date-time is invalid.
std::optional<std::string> ShiftLine(pugi::xml_node shift, const std::string& deptId) {
  const pugi::xml_node empDept = shift.parent();
  // The department comes from the shift's parent membership node and is required, so a membership
  // without "deptid" raises, and that shift counts as failed.
  if (!SameTextOrNumber(deptId, RequiredNodeText(empDept, "deptid"))) return std::nullopt;
  const DateTime start = XMLTextToDateTime(RequiredNodeText(shift, "startdt"));
  const DateTime finish = XMLTextToDateTime(RequiredNodeText(shift, "finishdt"));
  // The employee node sits two levels above the membership.
  const pugi::xml_node employee = empDept.parent().parent();

  FieldLine line;
  line.Quoted(RequiredNodeText(employee, "schedulename"));
  line.Quoted(SelectNodeText(employee, "empid"));
  line.Quoted(SelectNodeText(empDept, "badge"));
  AddDateTimeFields(line, start);
  AddDateTimeFields(line, finish);
  // Length and both break fields are copied as the document spells them, with no conversion or
  // rounding.
  line.Plain(RequiredNodeText(shift, "length"));
  // The caller's deptId is written, not the document's spelling, which may differ in case or in
  // leading zeros.
  line.Quoted(deptId);
  line.Quoted(RequiredNodeText(shift, "primarystation"));
  line.Plain(RequiredNodeText(shift, "paidbreaks"));
  line.Plain(RequiredNodeText(shift, "unpaidbreaks"));
  return line.Text();
}

// Writes the lines of the current schedule's shifts; returns the number of shifts
// that failed.
int WriteShiftLines(AnsiTextFile& file, const std::string& deptId, TImportLogger& logger,
                    TXmlDocument& document) {
  const pugi::xml_node schedule = LastCurrentSchedule(document.DocumentElement());
  if (!schedule) {
    logger.Add("Nothing to do", llEntry);
    return 0;
  }
  logger.Add("Current schedule found", llEntry);
  const pugi::xpath_node_set shifts = SelectNodes(schedule, ScheduleShiftsPath);
  logger.Add("Shift node count: " + IntToStr(static_cast<std::int64_t>(shifts.size())), llEntry);

  int errorEntries = 0;
  for (const pugi::xpath_node& shift : shifts) {
    try {
      const std::optional<std::string> line = ShiftLine(shift.node(), deptId);
      // A nullopt line is another department's shift and counts neither way; a write the file
      // refuses counts like a raising shift.
      if (line && !file.WriteLine(*line)) ++errorEntries;
    } catch (...) {
      ++errorEntries;
    }
  }
  logger.Add(errorEntries > 0
                 ? "Exporting to text completed with " + IntToStr(errorEntries) + " error entries"
                 : "Exporting to text complete",
             llEntry);
  return errorEntries;
}

// WriteShiftsFile, telling which operation on the file failed.
WriterResult ExportShifts(const std::string& deptId, TImportLogger& logger,
                          const std::string& destinationDirectory, TXmlDocument& document) {
  logger.Add("Exporting to text - Dept: " + deptId + ", Export path: " + destinationDirectory,
             llEntry);
  const std::string fileName =
      IncludeTrailingPathDelimiter(destinationDirectory) + std::string(ShiftsFileName);
  AnsiTextFile file;
  if (!file.Open(fileName, AnsiTextFile::OpenMode::Append)) {
    logger.Add("Unable to create dept file: \"" + fileName + "\"", llEntry);
    if (!file.NotRegularFileMessage().empty()) logger.Add(file.NotRegularFileMessage(), llEntry);
    return {false, file.Failure()};
  }
  bool result = true;
  try {
    // True only when no shift failed, which includes the case where nothing was written.
    result = WriteShiftLines(file, deptId, logger, document) == 0;
  } catch (...) {
    logger.Add("Critical error exporting text", llEntry);
    result = false;
  }
  // Closing happens after the catch, so a close that cannot complete the file raises out of
  // ExportShifts rather than turning into a false result.
  file.CloseOrRaise(fileName);
  return {result, file.Failure()};
}

}  // namespace

bool WriteShiftsFile(const std::string& deptId, TImportLogger& logger,
                     const std::string& destinationDirectory, TXmlDocument& document) {
  return ExportShifts(deptId, logger, destinationDirectory, document).Succeeded;
}

namespace shifts_file {

WriterResult Write(WriterContext& context) {
  return ExportShifts(context.DeptId, context.Logger, context.SiteDirectory, context.Document);
}

}  // namespace shifts_file

}  // namespace faldine
