// The processing run: for every site in order, load its QOR data file, bring it into
// the export form, make sure its destination directory exists and call the writer of
// every file the site asks for; log every step; after the last site remove the
// employee export from the data files all of whose sites wrote it out (see
// EmployeeExportFiles.h).
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileFailure.h"
#include "processing/ImportLoggerUnit.h"
#include "processing/SiteFailures.h"
#include "processing/WriterContext.h"
#include "xml/XmlDocument.h"

namespace faldine {

// The settings of one site.
struct SiteSettings {
  std::string SiteName;  // trimmed, the department identifier given to every writer
  std::string XMLExportPath;
  std::string DestinationDirectory;
  bool ScheduleOutCheck = false;  // "Schedule.Out" and "Schedule.Prv"
  bool ShiftsCheck = false;       // "Shifts.Txt"
  bool ScdHrsCheck = false;       // "SCDHRS-C.TMP"
  bool EmpJQZUBCheck = false;     // "EMPJQZUB.DTX"
  bool ProjCheck = false;         // "PROJ.DTX"
  bool CCFCheck = false;          // carried along; no output depends on it
};

// The ordered sites a run works through: the window's tabs, or the headless list.
class TSiteHost {
 public:
  virtual ~TSiteHost() = default;
  virtual int SiteCount() const = 0;
  virtual int CurrentSite() const = 0;  // -1 when there is none
  // Keeps the settings of the site that was current, then makes `index` current.
  // Making the current site current again does nothing.
  virtual void MakeSiteCurrent(int index) = 0;
  virtual SiteSettings ReadSettings() = 0;  // of the current site
  // The settings the run will read for the site at `index` once it is current, without
  // making it current: what the run locks before it touches anything.
  virtual SiteSettings SettingsOf(int index) = 0;
  virtual void WriteDestinationDirectory(const std::string& directory) = 0;
  virtual void ShowStatus(const std::string& status) = 0;
};

// One output option and its writer. Writers run in the order of their table.
struct OutputWriter {
  bool SiteSettings::*Option;
  bool WritesToExportPath;  // an interface file: every site's lines in one place
  WriterResult (*Write)(WriterContext&);
  std::string_view FileName;  // the file whose result counts, as diagnostics name it
};

// The writers of this program, in the order they run.
std::span<const OutputWriter> StandardOutputWriters();

// How one site ended.
struct SiteOutcome {
  std::string SiteName;  // trimmed
  // "OK", "No output option specified", "Error(s)", "Unable to load XML data",
  // "Error creating path", "Error", or the failed precondition texts.
  std::string Result;
  bool Succeeded = false;  // "OK" or "No output option specified"
  // Of each writer that failed on its file (also one that raised at the file's close),
  // the first operation on it that failed, in the order the writers ran.
  std::vector<FileFailure> FileFailures = {};
  // What went wrong, for the operator (see SiteFailures.h), in the order it happened;
  // the clean-up's failures of the site's data file last.
  std::vector<SiteFailure> Failures = {};
};

// The diagnostic lines of the site's failures (see DiagnosticLine).
std::vector<std::string> DiagnosticLines(const SiteOutcome& site);

struct RunResult {
  std::string StatusText;
  std::vector<SiteOutcome> Sites;
  // Every diagnostic line of the run, in the order they were given to
  // RunOptions::OnDiagnostic: each site's when it ends, the clean-up's at the end, or
  // the lock's when another run kept the files busy.
  std::vector<std::string> Diagnostics;
  bool CleanupFailed = false;  // "Employee export processing error"
  // Another run kept the files busy past the wait: nothing was deleted or written.
  bool Busy = false;
};

// How a run is carried out, beyond its sites.
struct RunOptions {
  // Receives every log line as it is logged (also past the log list's cap).
  TImportLogger::TLineSink OnLogLine;
  // Receives what the operator should see at once beside the log (standard error):
  // that the run waits for another run.
  std::function<void(const std::string& notice)> OnNotice;
  // Receives each diagnostic line (see SiteFailures.h) as it arises.
  std::function<void(const std::string& line)> OnDiagnostic;
  // How long to wait for another run that uses the same directories; 0: not at all.
  std::chrono::seconds LockWait{600};
  std::span<const OutputWriter> Writers = StandardOutputWriters();
};

// Runs every site of `host`. The log lines go to `logLines` (cleared first, at most
// TImportLogger::MaxLogLines of them) and each to `options.OnLogLine` as it is logged.
// Before it deletes or writes anything, the run locks the destination directories and
// the directories of the data files of every site (see DirectoryLocks) and holds them
// to its end; when another run keeps one of them past `options.LockWait`, it ends
// having touched nothing, with RunResult::Busy set.
// An exception from the host or the file system ends the run and reaches the caller,
// after the final status was shown.
RunResult ProcessAllSites(TSiteHost& host, TXmlDocument& document,
                          std::vector<std::string>& logLines, const RunOptions& options = {});

// Removes the previous run's "Shifts.Txt", "Schedule.Out", "SCDHRS-C.TMP" and
// "PROJ.DTX" from the site's destination directory, as far as its options ask for them;
// the old files that could not be deleted, each with its cause, are added to
// `undeleted`.
void ClearOldOutputFiles(const SiteSettings& settings, std::vector<FileFailure>& undeleted);

struct SiteProcessResult {
  std::string SiteResult = "Unable to load XML data";
  // The employee interface writer finished: it opened its file and wrote all its lines.
  bool EmployeeExportWritten = false;
  std::vector<FileFailure> FileFailures;  // as SiteOutcome::FileFailures
  std::vector<SiteFailure> Failures;      // as SiteOutcome::Failures
  // The version of the data file the site read, and the one it saved when normalizing
  // changed the document.
  std::optional<FileIdentity> VersionRead;
  std::optional<FileIdentity> VersionSaved;
  // The document holds the data file as it is on disk (it loaded, and a normalized
  // document was saved). No writer changes the document.
  bool DocumentReady = false;
  // The site's name is a department of its data file (see DataFileDepartments.h); looked
  // up after its writers ran, false when none ran.
  bool DepartmentFound = false;
};

// Processes one site; `settings.DestinationDirectory` receives its normalized form.
// When writers ran and the site's name is no department of its data file, the site
// fails ("Error(s)", logged before "Processing complete").
// `result` is filled as far as the site got, also when a writer raises (the exception
// leaves ProcessSite after "Processing complete" was logged).
// A writer whose file is among `undeletedOldFiles` is not called: it fails on that file,
// which is never written to.
void ProcessSite(SiteSettings& settings, TImportLogger& logger, const std::string& exportPath,
                 TXmlDocument& document, SiteProcessResult& result,
                 std::span<const OutputWriter> writers = StandardOutputWriters(),
                 std::span<const FileFailure> undeletedOldFiles = {});

// Turns an import document into the export form and its "employees" elements into
// "employeeexport" elements; true when it changed anything.
bool NormalizeDocument(TXmlDocument& document);

// Removes the nodes that `xpath` selects from the document element; true when it
// selected any.
bool RemoveEmployeeExportElements(TXmlDocument& document, std::string_view xpath);

}  // namespace faldine
