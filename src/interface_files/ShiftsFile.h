// The shift list "Shifts.Txt": one line per scheduled shift of a department in the
// current week, for the back-office program that imports the week's shifts.
#pragma once

#include <string>

#include "processing/ImportLoggerUnit.h"
#include "processing/WriterContext.h"
#include "xml/XmlDocument.h"

namespace faldine {

// Appends the department's shifts of the current week to "Shifts.Txt" in
// `destinationDirectory` (created when missing). Returns true when the file was opened
// and every shift was handled without error, also when there was nothing to write.
// A shift that fails is logged as an error entry and written no line; the others are
// written. Raises EInOutError when the file cannot be completed at its close.
bool WriteShiftsFile(const std::string& deptId, TImportLogger& logger,
                     const std::string& destinationDirectory, TXmlDocument& document);

namespace shifts_file {

// The run's writer: WriteShiftsFile into the site's directory.
WriterResult Write(WriterContext& context);

}  // namespace shifts_file

}  // namespace faldine
