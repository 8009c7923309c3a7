/*
 * Writes the schedule export file of one department for one week. ExportScheduleFile finds the
 * schedule and department nodes, opens the file and hands it to WriteScheduleContent. That
 * function writes the opening block and then runs each section writer in table order, all sharing
 * one ScheduleSectionContext. An exception from any section ends the file with an error trailer
 * and a false result rather than leaving the function. When there is no department or the file
 * cannot be opened, an existing file of that name is removed; schedule_file::Write runs all this
 * for the current week and then the previous one.
 */
#include "schedule_file/ScheduleFile.h"

#include "files/AnsiTextFile.h"
#include "files/FileSystem.h"
#include "files/OutputFileNames.h"
#include "schedule_file/EmployeeSections.h"
#include "schedule_file/JobCodesAndHoursSections.h"
#include "schedule_file/ProjectionSections.h"
#include "schedule_file/ReportSections.h"
#include "schedule_file/UnitHoursSummarySection.h"
#include "xml/InputDocument.h"
#include "xml/QORCommon.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

constexpr std::string_view kOpeningLines[] = {
    "",
    "; This is the schedule information export file. It is divided in to",
    "; sections. Each section is marked by the section title enclosed",
    "; in square brackets. All entries are in quote delimited ASCII. Also",
    "; note that blank lines and comment will appear throughout the file",
    "; Comment lines are denoted by a semicolon \";\" in the first character",
    "; position. Output format: 1.1",
    "",
    "[ScheduleStartDate]",
    "; ScheduleStartDate is starting date of the week of the schedule in YYMMDD",
    "; notation.",
    "",
};

constexpr std::string_view kStartDayLines[] = {
    "",
    "[ScheduleStartDay]",
    "; This is the day of the week upon which the schedule starts.",
    "; 0=Sunday, 1=Monday, ..., 6=Saturday",
    "",
};

constexpr std::string_view kBoundaryTimeLines[] = {
    "",
    "[DailyBoundaryTime]",
    "; This is the time that the system uses as a cutoff for the",
    "; sections named [StatisticsReport] and [UnitHoursSummary].",
    "",
};

constexpr std::string_view kEndLines[] = {"", "; End of schedule.out", ""};

// The order here is the order of the sections in the file. Each message is logged just before its
// writer runs, so after a failure the logger's last message names the section that raised.
constexpr ScheduleSectionWriter kStandardSections[] = {
    {"Writing station information", WriteJobCodesSection},
    {"Converting department hours", WriteOpenClosingHoursSection},
    {"Exporting employees section", WriteEmployeesSection},
    {"Exporting employee qualifications", WriteEmployeeQualificationsSection},
    {"Exporting employee availability", WriteEmployeeAvailabilitySection},
    {"Exporting employee shift assignments", WriteEmployeeAssignmentsSection},
    {"Exporting managers report items", WriteManagersReportSection},
    {"Exporting statistics", WriteStatisticsReportSection},
    {"Exporting hourly totals", WriteUnitHoursSummarySection},
    {"Creating sales projection entries", WriteSalesProjectionSection},
    {"Creating transaction projection entries", WriteTransactionProjectionSection},
};

// The start that stands in for a schedule start that cannot be read.
DateTime SubstituteScheduleStart() { return DateTime::FromDate(1990, 1, 1)->AddMinutes(4 * 60); }

// Puts double quotes around the text as it is, with no escaping of quotes inside it.
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The department of the schedule that the file is written for; a null node when there
// is none.
pugi::xml_node FindDepartment(pugi::xml_node schedule, const std::string& deptId,
                              TImportLogger& logger) {
  // The count is logged before the search, so it appears even when no department matches.
  const pugi::xpath_node_set departments = SelectNodes(schedule, ScheduleDeptsPath);
  logger.Add("Dept node count: " + IntToStr(static_cast<std::int64_t>(departments.size())),
             llEntry);
  logger.Add("Searching for department", llEntry);
  const pugi::xml_node department = FindScheduleDept(departments, deptId);
  // Only a found department is logged here; the caller logs the case where none is found.
  if (department) logger.Add("Found department node: " + Quoted(deptId), llEntry);
  return department;
}

// The file's opening block: the schedule's start date, start day and boundary time.
void WriteOpeningBlock(ScheduleFileStream& out, DateTime start, TImportLogger& logger) {
  WriteCommentBlock(out, kOpeningLines);
  out.WriteLine(DateToYYMMDD(start));
  WriteCommentBlock(out, kStartDayLines);
  out.WriteLine(IntToStr(WeekdayIndex(start)));
  logger.Add("Writing boundary time", llEntry);
  WriteCommentBlock(out, kBoundaryTimeLines);
  // The boundary line is the start's time of day, since every day of the week is counted in whole
  // days from the start.
  out.WriteLine(TimeToHHMM(start));
}

// Writes the whole file; false when anything raised, after the error trailer.
bool WriteScheduleContent(AnsiTextFile& file, pugi::xml_node schedule, pugi::xml_node department,
                          const std::string& outputPath, TImportLogger& logger,
                          const FormatSettings& regionalSettings,
                          std::span<const ScheduleSectionWriter> sections) {
  // Created outside the try so that the catch can still write the error trailer to the same
  // stream.
  ScheduleFileStream out(file);
  try {
    FormatSettings exportSettings;
    InitExportFormatSettings(exportSettings, regionalSettings);
    logger.Add("Writing initial values", llEntry);
    const std::optional<DateTime> documentStart = DocumentScheduleStart(schedule);
    if (!documentStart) out.WriteLine("; Error encountered reading schedule date/time ");
    // With an unreadable start the file still gets a date, the substitute, after the error
    // comment. The sections count from the substitute, but the report sections read the start
    // again and write nothing.
    const DateTime start = documentStart.value_or(SubstituteScheduleStart());
    WriteOpeningBlock(out, start, logger);
    logger.Add("Calculating sales mode, initializing", llEntry);
    // Read once here and shared by every section through the context.
    const std::vector<DepartmentMember> members = DepartmentMembers(schedule, department);
    const ScheduleSectionContext context{schedule,       department,       out,    start,
                                         exportSettings, regionalSettings, members};
    for (const ScheduleSectionWriter& section : sections) {
      logger.Add(section.ProgressMessage, llEntry);
      // A section that raises skips all later sections and the end lines, because control goes
      // straight to the catch.
      section.Write(context);
    }
    WriteCommentBlock(out, kEndLines);
    logger.Add("Exporting to text complete", llEntry);
    return true;
  } catch (...) {
    // Taken before the critical-error entry is added, so the trailer quotes the step that was in
    // progress rather than that entry.
    const std::string lastMessage = logger.LastMessage();
    logger.Add("Exporting to text - critical error while processing " + Quoted(outputPath),
               llEntry);
    // Writing the trailer can fail as well, for instance when the file itself is failing; such a
    // failure is only logged.
    try {
      out.WriteLine("; *** Error enountered creating file ***");
      out.WriteLine("; Last progress message: " + Quoted(lastMessage));
    } catch (...) {
      logger.Add("Internal error - exception logging.", llEntry);
    }
    return false;
  }
}

// WriteScheduleFile, telling which operation on the file failed.
WriterResult ExportScheduleFile(const std::string& outputPath, std::string_view schedulePath,
                                const std::string& deptId, TImportLogger& logger,
                                TXmlDocument& document, const FormatSettings& regionalSettings,
                                std::span<const ScheduleSectionWriter> sections) {
  logger.Add("Exporting schedule information to " + Quoted(outputPath) +
                 " for dept: " + Quoted(deptId) + ".",
             llEntry);
  const std::string fileName = ExtractFileName(outputPath);
  const pugi::xml_node schedule = SelectSingleNode(document.DocumentElement(), schedulePath).node();
  const pugi::xml_node department =
      schedule ? FindDepartment(schedule, deptId, logger) : pugi::xml_node();
  if (!department) {
    logger.Add(
        "No schedule data to create file " + fileName + ". File will not be created/updated.",
        llEntry);
    // Removing the old file keeps a week without data from leaving an earlier export behind; the
    // default result is returned.
    RemoveFileIfPresent(outputPath);
    return {};
  }
  AnsiTextFile file;
  // An existing file is truncated. After a failed write, the partial content with its error
  // trailer remains.
  if (!file.Open(outputPath, AnsiTextFile::OpenMode::CreateOrTruncate)) {
    logger.Add("Unable to access schedule information file " + fileName +
                   ". File will not be created/updated.",
               llEntry);
    if (!file.NotRegularFileMessage().empty()) logger.Add(file.NotRegularFileMessage(), llEntry);
    RemoveFileIfPresent(outputPath);
    return {false, file.Failure()};
  }
  logger.Add("Schedule output file " + fileName + " will be created.", llEntry);
  bool result = WriteScheduleContent(file, schedule, department, outputPath, logger,
                                     regionalSettings, sections);
  // Close runs even after a failed write, and a failing close turns a successful write into a
  // failure.
  if (!file.Close()) {
    logger.Add("Internal error - file close.", llEntry);
    result = false;
  }
  return {result, file.Failure()};
}

// The file of the week that `schedulePath` selects, named `fileName` in the site's
// directory, with the standard sections.
WriterResult ExportWeek(WriterContext& context, std::string_view fileName,
                        std::string_view schedulePath) {
  // The file name is appended directly, so SiteDirectory must already end with a separator.
  return ExportScheduleFile(context.SiteDirectory + std::string(fileName), schedulePath,
                            context.DeptId, context.Logger, context.Document,
                            RegionalFormatSettings(), StandardScheduleSections());
}

}  // namespace

std::span<const ScheduleSectionWriter> StandardScheduleSections() { return kStandardSections; }

bool WriteScheduleFile(const std::string& outputPath, std::string_view schedulePath,
                       const std::string& deptId, TImportLogger& logger, TXmlDocument& document,
                       const FormatSettings& regionalSettings,
                       std::span<const ScheduleSectionWriter> sections) {
  // Only the success flag is passed on; the failure detail is dropped.
  return ExportScheduleFile(outputPath, schedulePath, deptId, logger, document, regionalSettings,
                            sections)
      .Succeeded;
}

namespace schedule_file {

WriterResult Write(WriterContext& context) {
  WriterResult currentWeek = ExportWeek(context, ScheduleOutFileName, CurrentScheduleXPath);
  // The previous week is written after the current one, and its failure is recorded only as
  // UncountedFailure. The returned success and Failure are those of the current week.
  currentWeek.UncountedFailure =
      ExportWeek(context, SchedulePrvFileName, PreviousScheduleXPath).Failure;
  return currentWeek;
}

}  // namespace schedule_file

}  // namespace faldine
