// The schedule information file "Schedule.Out" (current week) and "Schedule.Prv"
// (previous week): one department of one site for one schedule week, as comment lines,
// section titles in square brackets and comma-separated entry lines, for the
// back-office program that reads it line by line.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "processing/ImportLoggerUnit.h"
#include "processing/WriterContext.h"
#include "schedule_file/ScheduleSection.h"
#include "text/Numbers.h"
#include "xml/XmlDocument.h"

namespace faldine {

// One section of the file, with the progress message logged before it is written.
struct ScheduleSectionWriter {
  std::string_view ProgressMessage;
  void (*Write)(const ScheduleSectionContext& context);
};

// The sections of the file, in the order they are written.
std::span<const ScheduleSectionWriter> StandardScheduleSections();

// Writes the file at `outputPath` anew from the first schedule that `schedulePath`
// (CurrentScheduleXPath or PreviousScheduleXPath) selects from the document element and
// its department matching `deptId` (SameTextOrNumber); logs its progress at llEntry.
//
// Without that schedule or department, or when the file cannot be created, no file is
// left at `outputPath` (an old one is deleted) and the result is false. When writing
// fails part way, the file ends with an error trailer quoting the last progress message
// and the result is false; so is it when the file cannot be completed at its close.
// True only for a file written whole to its end line.
//
// Decimal texts of the document are read with '.' as decimal point; the sections that
// write regionally take their decimal separator from `regionalSettings`. The file's
// sections are `sections`, in their order.
bool WriteScheduleFile(
    const std::string& outputPath, std::string_view schedulePath, const std::string& deptId,
    TImportLogger& logger, TXmlDocument& document,
    const FormatSettings& regionalSettings = RegionalFormatSettings(),
    std::span<const ScheduleSectionWriter> sections = StandardScheduleSections());

namespace schedule_file {

// The run's writer: "Schedule.Out" of the current week, then "Schedule.Prv" of the
// previous week, both in the site's directory. The result is that of "Schedule.Out";
// the previous week's file is written where there is one, and counts for nothing (its
// file failure is given as the result's UncountedFailure).
WriterResult Write(WriterContext& context);

}  // namespace schedule_file

}  // namespace faldine
