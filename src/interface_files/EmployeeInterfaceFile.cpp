/*
 * Exports a department's employee entries from an XML document to the employee interface file in
 * an export directory, appending one line per qualified employee. ExportEmployees selects the
 * entries, opens the file, and passes them to WriteEntries, which builds a TEmpHolderRec for each
 * with ReadEmployeeRecord and writes it with WriteEmployeeLine. An entry that throws while it is
 * read, or whose line fails, is counted rather than ending the export. ReadEmployeeRecord fills
 * the record from the entry's elements, its four shift-limit groups, the block of the matching
 * department and its availability. Both public entry points run ExportEmployees: one returns only
 * whether it succeeded, the other the whole WriterResult.
 */
#include "interface_files/EmployeeInterfaceFile.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "files/AnsiTextFile.h"
#include "files/FileSystem.h"
#include "files/OutputFileNames.h"
#include "text/Numbers.h"
#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

// The code of a labour class name that is not in LabourClassNames ("Adult 1").
constexpr char kDefaultLabourClassCode = 'A';
// The largest team number.
constexpr std::int32_t kMaxTeam = 8;
// Station qualifications kept: the last group of the line always stays empty.
constexpr std::int32_t kMaxStoredStationQuals = MaxStationQuals - 1;

// What one call counted, for its closing message, its result and whether every line
// reached the file.
struct ExportCounts {
  // Counts entries that threw while being read or whose line could not be written; any nonzero
  // count makes the export fail.
  int ErrorEntries = 0;
  // Set only when WriteEmployeeLine returned false, and passed on to CloseOrRaise.
  bool LineWriteFailed = false;
};

// An integer in 0..65535, or nothing.
std::optional<std::uint16_t> ParseUInt16(std::string_view text) {
  const std::optional<std::int32_t> value = ParseInteger(text);
  // Out-of-range values are refused instead of wrapped, so "70000" gives nothing rather than 4464,
  // and "-1" gives nothing rather than 65535.
  if (!value || *value < 0 || *value > UINT16_MAX) return std::nullopt;
  return static_cast<std::uint16_t>(*value);
}

// A flag that is true only when its element is present and says "true".
bool PresentTrueFlag(pugi::xml_node entry, std::string_view name) {
  const std::optional<std::string> value = SelectNodeValue(entry, name);
  // A missing element gives false, as does any text IsTrueFlag does not accept.
  return value && IsTrueFlag(*value);
}

// The decimal digits of the text, in order, as a number capped at kMaxTeam; 0 when
// there are none or they are too many for a 32-bit integer.
std::int32_t TeamNumber(std::string_view text) {
  std::string digits;
  // Non-digits are dropped rather than treated as separators, so "Team 1-2" yields "12", which is
  // then capped to 8.
  std::copy_if(text.begin(), text.end(), std::back_inserter(digits),
               [](char c) { return c >= '0' && c <= '9'; });
  // Empty digits do not parse and give 0.
  return std::min(ParseInteger(digits).value_or(0), kMaxTeam);
}

std::string LabourClassCode(std::string_view name) {
  for (std::size_t index = 0; index < LabourClassNames.size(); ++index) {
    // The first name that matches by SameText wins; its code comes from the same index of
    // LabourClassCodes.
    if (SameText(name, LabourClassNames[index])) return std::string(1, LabourClassCodes[index]);
  }
  // Any name not in the list, the empty one included, gets 'A'.
  return std::string(1, kDefaultLabourClassCode);
}

// No value for an empty text; raises EConvertError for a text that is no date.
std::optional<DateTime> OptionalDate(std::string_view text) {
  if (text.empty()) return std::nullopt;
  return XMLTextToDate(text);
}

// The wage of an hourly employee: "salaried" must be exactly "false".
std::optional<Decimal> HourlyWage(pugi::xml_node entry) {
  // The comparison is exact, so "False", " false" or a missing element all mean salaried and give
  // no wage.
  if (SelectNodeText(entry, "salaried") != "false") return std::nullopt;
  return ParseCurrency(SelectNodeText(entry, "wage"));
}

// A decimal number of hours rounded to a whole number, halves to the even neighbour.
std::optional<std::int64_t> WholeHours(std::string_view text) {
  const std::optional<Decimal> hours = ParseDecimal(text);
  if (!hours) return std::nullopt;
  // For example "7.5" gives 8, "6.5" gives 6 and "6.4" gives 6.
  return RoundHalfEven(*hours);
}

// Takes the time of the element `name` of `qual` when it holds a valid time.
void ReadRestrictedTime(pugi::xml_node qual, std::string_view name, DateTime& time) {
  DateTime read;
  // A missing or invalid time leaves the value read before.
  if (TryXMLTextToTime(SelectNodeText(qual, name), read)) time = read;
}

void ReadStationQuals(pugi::xml_node block, TEmpHolderRec& record) {
  for (const pugi::xpath_node& selected : SelectNodes(block, "stationqual")) {
    // At most MaxStationQuals - 1 qualifications are stored; the rest of the block is ignored.
    if (record.NumStationQuals >= kMaxStoredStationQuals) return;
    const pugi::xml_node qual = selected.node();
    const std::optional<std::uint16_t> rating = ParseUInt16(SelectNodeText(qual, "rating"));
    // A qualification without a valid rating takes no slot, and its restriction times are not
    // read.
    if (!rating) continue;
    record.StationQuals[static_cast<std::size_t>(record.NumStationQuals)] = {
        SelectNodeText(qual, "stationid"), *rating,
        SameTrimmedText(SelectNodeText(qual, "restricted"), "true")};
    ++record.NumStationQuals;
    // There is one pair of restriction times per record, so each later stored qualification with a
    // valid time overwrites the pair.
    ReadRestrictedTime(qual, "restrictstart", record.RestrictedStart);
    ReadRestrictedTime(qual, "restrictfinish", record.RestrictedFinish);
  }
}

void ReadDepartmentBlock(pugi::xml_node block, TEmpHolderRec& record) {
  record.BadgeValue = SelectNodeText(block, "badge");
  record.Qualified = QualifiesEmployee(block);
  ReadStationQuals(block, record);
}

// Writes the line of every qualified entry; an entry that fails is counted.
void WriteEntries(AnsiTextFile& file, const std::string& deptId,
                  const pugi::xpath_node_set& entries, const FormatSettings& settings,
                  ExportCounts& counts) {
  for (const pugi::xpath_node& entry : entries) {
    try {
      // Reading can throw, for example EConvertError for a bad hire date. The catch below keeps
      // the remaining entries going.
      const TEmpHolderRec record = ReadEmployeeRecord(deptId, entry.node());
      // Unqualified entries are skipped without being counted.
      if (record.Qualified && !WriteEmployeeLine(file, deptId, record, settings)) {
        counts.LineWriteFailed = true;
        ++counts.ErrorEntries;
      }
    } catch (...) {
      // Any exception counts the entry as one error, and no line is written for it.
      ++counts.ErrorEntries;
    }
  }
}

// WriteEmployeeInterfaceFile, telling which operation on the file failed.
WriterResult ExportEmployees(const std::string& deptId, TImportLogger& logger,
                             const std::string& destinationDirectory, TXmlDocument& document,
                             bool& employeesWritten) {
  // Reset first, so a failed open leaves it false.
  employeesWritten = false;
  FormatSettings settings;
  InitExportFormatSettings(settings);
  logger.Add(
      "Exporting to EMPJQZUB.DTX - Dept: " + deptId + ", Export path: " + destinationDirectory,
      llEntry);
  const pugi::xpath_node_set entries = SelectNodes(document.DocumentElement(), EmployeeEntryXPath);
  // No entries is a success that never opens the file, and it counts as written.
  if (entries.empty()) {
    logger.Add("No schedule information on file", llEntry);
    employeesWritten = true;
    return {true};
  }
  const std::string criticalError = "Critical error crreating EMPJQZUB file for department " +
                                    deptId + " in directory" + destinationDirectory;
  const std::string fileName =
      IncludeTrailingPathDelimiter(destinationDirectory) + std::string(EmployeeInterfaceFileName);
  AnsiTextFile file;
  // In append mode, the lines are added after whatever the file already holds.
  if (!file.Open(fileName, AnsiTextFile::OpenMode::Append)) {
    logger.Add(criticalError, llEntry);
    // The extra message is logged only when Open noted that the path is not a regular file.
    if (!file.NotRegularFileMessage().empty()) logger.Add(file.NotRegularFileMessage(), llEntry);
    return {false, file.Failure()};
  }
  ExportCounts counts;
  bool result = false;
  // Stays false when something thrown from WriteEntries or the logging is caught below.
  bool entriesHandled = false;
  try {
    WriteEntries(file, deptId, entries, settings, counts);
    entriesHandled = true;
    if (counts.ErrorEntries == 0) {
      logger.Add("Exporting to EMPJQZUB.DTX complete.", llEntry);
      result = true;
    } else {
      logger.Add(IntToStr(counts.ErrorEntries) + " errors encountered while processing file \"" +
                     fileName + "\"",
                 llEntry);
    }
  } catch (...) {
    // The export fails, but the file is still closed below.
    logger.Add(criticalError, llEntry);
  }
  // Every path after a successful open reaches this close, and the close is told whether any line
  // write failed.
  const bool closed = file.CloseOrRaise(fileName, counts.LineWriteFailed);
  // Also true when some entries were counted as errors, as long as the loop finished and the close
  // succeeded.
  employeesWritten = closed && entriesHandled;
  return {result, file.Failure()};
}

}  // namespace

void ReadShiftLimits(pugi::xml_node employeeEntry, std::string_view elementName,
                     ShiftLimitRec& limits) {
  // Reset first, so a missing group leaves all four limits at 0.
  limits = ShiftLimitRec{};
  const pugi::xml_node group = SelectSingleNode(employeeEntry, elementName).node();
  if (!group) return;
  // The fields must stay in the order of ShiftLimitNames; the static_assert checks only their
  // count.
  std::uint16_t* const fields[] = {&limits.Week, &limits.Weekend, &limits.Total, &limits.InRow};
  static_assert(std::size(fields) == ShiftLimitNames.size());
  for (std::size_t index = 0; index < ShiftLimitNames.size(); ++index) {
    const std::string text = SelectNodeText(group, ShiftLimitNames[index]);
    // An empty or missing field stays 0, and the fields after it are still read.
    if (text.empty()) continue;
    const std::optional<std::uint16_t> value = ParseUInt16(text);
    // An invalid value stops the group: fields before it keep their values, this one and the later
    // ones stay 0.
    if (!value) return;
    *fields[index] = *value;
  }
}

pugi::xml_node FindDepartmentBlock(pugi::xml_node employeeEntry, std::string_view deptId) {
  for (const pugi::xpath_node& block : SelectNodes(employeeEntry, "department")) {
    // Department ids match by SameTextOrNumber, and the first matching block wins; without a match
    // a null node is returned.
    if (SameTextOrNumber(SelectNodeText(block.node(), "departmentid"), deptId)) {
      return block.node();
    }
  }
  return {};
}

bool QualifiesEmployee(pugi::xml_node departmentBlock) {
  return IsTrueFlag(SelectNodeText(departmentBlock, "qualified"));
}

TEmpHolderRec ReadEmployeeRecord(const std::string& deptId, pugi::xml_node employeeEntry) {
  TEmpHolderRec record;
  // A missing or non-integer empid gives 0.
  record.IDNumber = ParseInteger(SelectNodeText(employeeEntry, "empid")).value_or(0);
  record.FirstName = SelectNodeText(employeeEntry, "firstname");
  record.MiddleName = SelectNodeText(employeeEntry, "middlename");
  record.LastName = SelectNodeText(employeeEntry, "lastname");
  record.ScheduleName = SelectNodeText(employeeEntry, "schedulename");
  record.Phone = SelectNodeText(employeeEntry, "phone");
  record.CertMgr = PresentTrueFlag(employeeEntry, "cermgr");
  // SelectNodeValue keeps a missing element apart from an empty one.
  record.EmailAddress = SelectNodeValue(employeeEntry, "emailaddress");
  record.Team = TeamNumber(SelectNodeText(employeeEntry, "team"));
  record.FullTime = PresentTrueFlag(employeeEntry, "fulltime");
  record.LabourClass = LabourClassCode(SelectNodeText(employeeEntry, "laborclass"));
  record.HireDate = OptionalDate(SelectNodeText(employeeEntry, "hiredate"));
  record.ReleaseDate = OptionalDate(SelectNodeText(employeeEntry, "releasedate"));
  record.WageVal = HourlyWage(employeeEntry);
  record.MinHours = WholeHours(SelectNodeText(employeeEntry, "regminhours"));
  record.MaxHours = WholeHours(SelectNodeText(employeeEntry, "regmaxhours"));
  // Without a block for deptId, the badge, the qualified flag and the station qualifications keep
  // the record's defaults.
  const pugi::xml_node block = FindDepartmentBlock(employeeEntry, deptId);
  ReadShiftLimits(employeeEntry, "regshifts", record.RegShifts);
  ReadShiftLimits(employeeEntry, "regcloses", record.RegCloseShifts);
  ReadShiftLimits(employeeEntry, "altshifts", record.AltShifts);
  ReadShiftLimits(employeeEntry, "altcloses", record.AltCloseShifts);
  if (block) ReadDepartmentBlock(block, record);
  ReadEmployeeAvailability(deptId, employeeEntry, record);
  return record;
}

bool WriteEmployeeInterfaceFile(const std::string& deptId, TImportLogger& logger,
                                const std::string& destinationDirectory, TXmlDocument& document,
                                bool& employeesWritten) {
  // Drops the failure details and keeps only whether it succeeded.
  return ExportEmployees(deptId, logger, destinationDirectory, document, employeesWritten)
      .Succeeded;
}

namespace employee_interface_file {

WriterResult Write(WriterContext& context) {
  // Takes the department, export path and document from the context, and writes the written flag
  // back into it.
  return ExportEmployees(context.DeptId, context.Logger, context.ExportPath, context.Document,
                         context.EmployeeExportWritten);
}

}  // namespace employee_interface_file

}  // namespace faldine
