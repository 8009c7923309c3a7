// What the run gives every writer of an output file, and what a writer gives back.
#pragma once

#include <optional>
#include <string>

#include "files/FileFailure.h"
#include "processing/ImportLoggerUnit.h"
#include "xml/XmlDocument.h"

namespace faldine {

// What a writer is given.
struct WriterContext {
  const std::string& DeptId;  // the trimmed site name
  TImportLogger& Logger;
  const std::string& SiteDirectory;  // the site's destination, with a trailing delimiter
  // The first site's destination, trimmed; empty when the first site has none (the
  // interface writers are then not called).
  const std::string& ExportPath;
  TXmlDocument& Document;
  // Set by the employee interface writer when it opened its file and wrote all its
  // lines, or found no employee entry: only then may the employee export leave the
  // data file.
  bool EmployeeExportWritten = false;
};

// How a writer ended.
struct WriterResult {
  bool Succeeded = false;
  // When it failed on its file: the first operation on it that failed (open, write,
  // close). Nothing when it succeeded or failed for another reason (entries that
  // failed, no data, no export path).
  std::optional<FileFailure> Failure = std::nullopt;
  // A file the writer failed on that does not count for its result ("Schedule.Prv").
  std::optional<FileFailure> UncountedFailure = std::nullopt;
};

}  // namespace faldine
