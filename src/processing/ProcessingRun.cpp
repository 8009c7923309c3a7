#include "processing/ProcessingRun.h"

#include <algorithm>
#include <exception>
#include <map>
#include <new>

#include "files/AnsiTextFile.h"
#include "files/AtomicSave.h"
#include "files/DirectoryLocks.h"
#include "files/FileSystem.h"
#include "files/OutputFileNames.h"
#include "interface_files/EmployeeInterfaceFile.h"
#include "interface_files/ProjectionFile.h"
#include "interface_files/ScheduledHoursFile.h"
#include "interface_files/ShiftsFile.h"
#include "processing/DataFileDepartments.h"
#include "processing/EmployeeExportFiles.h"
#include "schedule_file/ScheduleFile.h"
#include "text/TextUtils.h"
#include "xml/InputDocument.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

constexpr std::string_view kNoExportPath =
    "No export path for interface files: the first site has no destination directory";

constexpr OutputWriter kStandardOutputWriters[] = {
    {&SiteSettings::ScheduleOutCheck, false, schedule_file::Write, ScheduleOutFileName},
    {&SiteSettings::ShiftsCheck, false, shifts_file::Write, ShiftsFileName},
    {&SiteSettings::ScdHrsCheck, true, scheduled_hours_file::Write, ScheduledHoursFileName},
    {&SiteSettings::EmpJQZUBCheck, true, employee_interface_file::Write, EmployeeInterfaceFileName},
    {&SiteSettings::ProjCheck, true, projection_file::Write, ProjectionFileName},
};

// A failure on a file the system refused: named by the file's name.
SiteFailure FailureOnFile(const FileFailure& failure, bool counted = true) {
  return {ExtractFileName(failure.Path), AbsolutePath(failure.Path), failure.Cause, counted};
}

// Deletes an old output file; one that stays is added to `undeleted` with its cause.
void RemoveOldFile(const std::string& path, std::vector<FileFailure>& undeleted) {
  if (std::optional<std::string> cause = RemoveFileIfPresent(path)) {
    undeleted.push_back({path, std::move(*cause)});
  }
}

// The file the writer writes; empty when it has no directory.
std::string WriterFilePath(const OutputWriter& writer, const WriterContext& context) {
  const std::string& directory =
      writer.WritesToExportPath ? context.ExportPath : context.SiteDirectory;
  return directory.empty() ? ""
                           : IncludeTrailingPathDelimiter(directory) + std::string(writer.FileName);
}

// The failed deletion of the writer's old file, when its old file could not be deleted.
std::optional<FileFailure> UndeletedOldFile(const std::string& path,
                                            std::span<const FileFailure> undeletedOldFiles) {
  const auto found = std::find_if(
      undeletedOldFiles.begin(), undeletedOldFiles.end(),
      [&](const FileFailure& old) { return AbsolutePath(old.Path) == AbsolutePath(path); });
  if (found == undeletedOldFiles.end()) return std::nullopt;
  return FileFailure{path, "the old file cannot be deleted: " + found->Cause};
}

// Calls the writer; an interface writer without an export path counts as failed, and so
// does a writer whose old file is still there: its lines would be added to the old ones.
WriterResult CallWriter(const OutputWriter& writer, WriterContext& context,
                        std::span<const FileFailure> undeletedOldFiles) {
  if (writer.WritesToExportPath && context.ExportPath.empty()) {
    context.Logger.Add(kNoExportPath, llEntry);
    return {};
  }
  const std::string path = WriterFilePath(writer, context);
  if (std::optional<FileFailure> undeleted = UndeletedOldFile(path, undeletedOldFiles)) {
    context.Logger.Add(
        "Unable to delete the old file \"" + path + "\". File will not be created/updated.",
        llEntry);
    return {false, std::move(undeleted)};
  }
  return writer.Write(context);
}

// Why a writer failed that names no file operation: no export path, or its own errors.
SiteFailure WriterFailure(const OutputWriter& writer, const WriterContext& context,
                          std::string cause) {
  return {std::string(writer.FileName), AbsolutePath(WriterFilePath(writer, context)),
          std::move(cause)};
}

// Calls the writer and notes the file operation it failed on in `result`, also when it
// raises because its file could not be completed; true when it succeeded.
bool RunWriter(const OutputWriter& writer, WriterContext& context, SiteProcessResult& result,
               std::span<const FileFailure> undeletedOldFiles) {
  WriterResult written;
  try {
    written = CallWriter(writer, context, undeletedOldFiles);
  } catch (const EInOutError& error) {
    if (error.Failure()) {
      result.FileFailures.push_back(*error.Failure());
      result.Failures.push_back(FailureOnFile(*error.Failure()));
    }
    throw;
  } catch (const std::exception& error) {
    result.Failures.push_back(WriterFailure(writer, context, error.what()));
    throw;
  }
  if (written.Failure) {
    result.FileFailures.push_back(*written.Failure);
    result.Failures.push_back(FailureOnFile(*written.Failure));
  } else if (!written.Succeeded) {
    result.Failures.push_back(
        WriterFailure(writer, context,
                      context.ExportPath.empty() && writer.WritesToExportPath
                          ? std::string(kNoExportPath)
                          : "the writer reported errors; the log tells which"));
  }
  if (written.UncountedFailure) {
    result.Failures.push_back(FailureOnFile(*written.UncountedFailure, false));
  }
  return written.Succeeded;
}

// Loads the data file and brings it into the export form, noting in `result` the
// versions of the file it read and saved; false when the site's document is not ready.
// A save that fails is treated as the exception it would be.
bool LoadSiteDocument(const SiteSettings& settings, TImportLogger& logger, TXmlDocument& document,
                      SiteProcessResult& result) {
  const std::string path(Trim(settings.XMLExportPath));
  const std::string quotedPath = "\"" + settings.XMLExportPath + "\"";
  const auto fail = [&](const char* message, std::string cause) {
    logger.Add(message + quotedPath, llEntry);
    result.Failures.push_back({"load", AbsolutePath(path), std::move(cause)});
    return false;
  };
  try {
    if (!document.Load(path)) {
      return fail("Error encountered during XML load of ", document.LoadFailure());
    }
    result.VersionRead = document.SourceIdentity();
    if (NormalizeDocument(document)) {
      if (!document.Save(path)) {
        return fail("Exception encountered during XML load of ",
                    "the file in the export form could not be saved");
      }
      result.VersionSaved = document.SourceIdentity();
    }
  } catch (const std::bad_alloc&) {
    return fail("Exception encountered during XML load of ", std::string(NotEnoughMemory));
  } catch (const std::exception& error) {
    return fail("Exception encountered during XML load of ", error.what());
  } catch (...) {
    return fail("Exception encountered during XML load of ", "unexpected error");
  }
  logger.Add("XML load of " + quotedPath + " successful", llEntry);
  result.DocumentReady = true;
  return true;
}

// Normalizes the destination directory in `settings` and makes sure it exists; false
// (with the site's result and failure set when it failed to create it) when the site
// cannot be processed.
bool PrepareDestination(SiteSettings& settings, TImportLogger& logger, SiteProcessResult& result) {
  settings.DestinationDirectory = Trim(settings.DestinationDirectory);
  if (settings.DestinationDirectory.empty()) {
    logger.Add("No export path specified", llEntry);
    return false;
  }
  settings.DestinationDirectory = IncludeTrailingPathDelimiter(settings.DestinationDirectory);
  std::string cause;
  if (DirectoryExists(settings.DestinationDirectory)) {
    logger.Add("Export path found", llEntry);
  } else if (ForceDirectories(settings.DestinationDirectory, &cause)) {
    logger.Add("Export path created", llEntry);
  } else {
    logger.Add("ERROR: Export path could not be created", llEntry);
    result.SiteResult = "Error creating path";
    result.Failures.push_back(
        {"destination", AbsolutePath(settings.DestinationDirectory), std::move(cause)});
    return false;
  }
  return true;
}

// Calls the writer of every option the site sets and gives the site's result; true when
// any writer ran.
bool RunWriters(const SiteSettings& settings, TImportLogger& logger, const std::string& exportPath,
                TXmlDocument& document, SiteProcessResult& result,
                std::span<const OutputWriter> writers,
                std::span<const FileFailure> undeletedOldFiles) {
  logger.Add("Processing", llEntry);
  const std::string deptId(Trim(settings.SiteName));
  bool allSucceeded = true;
  bool anyRan = false;
  for (const OutputWriter& writer : writers) {
    if (!(settings.*writer.Option)) continue;
    WriterContext context{deptId, logger, settings.DestinationDirectory, exportPath, document};
    anyRan = true;
    if (!RunWriter(writer, context, result, undeletedOldFiles)) allSucceeded = false;
    if (writer.Option == &SiteSettings::EmpJQZUBCheck) {
      result.EmployeeExportWritten = context.EmployeeExportWritten;
    }
  }
  result.SiteResult = !allSucceeded ? "Error(s)" : anyRan ? "OK" : "No output option specified";
  return anyRan;
}

// The departments listed in a diagnostic: "12, 14", or "none".
std::string ListOfDepartments(const std::vector<std::string>& departments) {
  std::string list;
  for (const std::string& department : departments) {
    list += (list.empty() ? "" : ", ") + department;
  }
  return list.empty() ? "none" : list;
}

// Fails the site when its name is no department of its data file: its writers found
// nothing of it, and a site that wrote nothing must not pass as one that did.
void CheckDepartment(const SiteSettings& settings, TImportLogger& logger,
                     const TXmlDocument& document, SiteProcessResult& result) {
  const std::string deptId(Trim(settings.SiteName));
  result.DepartmentFound = HasDepartment(document.DocumentElement(), deptId);
  if (result.DepartmentFound) return;
  logger.Add("Department " + deptId + " not found in " + settings.XMLExportPath, llEntry);
  result.Failures.push_back({"department", AbsolutePath(std::string(Trim(settings.XMLExportPath))),
                             "not in the data file (it has " +
                                 ListOfDepartments(DepartmentsOf(document.DocumentElement())) +
                                 ")"});
  result.SiteResult = "Error(s)";
}

// Logs the closing heading of a site however its processing ends.
class ProcessingCompleteHeading {
 public:
  explicit ProcessingCompleteHeading(TImportLogger& logger) : FLogger(logger) {}
  ~ProcessingCompleteHeading() { FLogger.Add("Processing complete", llHeading); }
  ProcessingCompleteHeading(const ProcessingCompleteHeading&) = delete;
  ProcessingCompleteHeading& operator=(const ProcessingCompleteHeading&) = delete;

 private:
  TImportLogger& FLogger;
};

// Whether the attribute declares a namespace: "xmlns" or "xmlns:<prefix>".
bool IsNamespaceDeclaration(std::string_view name) {
  return name == "xmlns" || name.starts_with("xmlns:");
}

// The root that takes an import document's place: "qorxmlexport", version "1.2", with
// the old root's namespace declarations (the names inside may use them) and none of its
// other attributes.
pugi::xml_node InsertExportRoot(pugi::xml_document& dom, pugi::xml_node importRoot) {
  pugi::xml_node exportRoot = dom.insert_child_before("qorxmlexport", importRoot);
  exportRoot.append_attribute("version") = "1.2";
  for (const pugi::xml_attribute attribute : importRoot.attributes()) {
    if (IsNamespaceDeclaration(attribute.name())) exportRoot.append_copy(attribute);
  }
  return exportRoot;
}

bool IsSuccess(const std::string& siteResult) {
  return siteResult == "OK" || siteResult == "No output option specified";
}

// Of each site of the host, by position, the directories that no lock covers.
using UnlockedDirectories = std::vector<std::vector<SiteFailure>>;

// One run over the host's sites.
class ProcessingRun {
 public:
  ProcessingRun(TSiteHost& host, TXmlDocument& document, TImportLogger& logger,
                const RunOptions& options, const UnlockedDirectories& unlocked, RunResult& result)
      : FHost(host),
        FDocument(document),
        FLogger(logger),
        FWriters(options.Writers),
        FOnDiagnostic(options.OnDiagnostic),
        FUnlocked(unlocked),
        FResult(result) {}

  void Run() {
    const int startSite = FHost.CurrentSite();
    ClearAllOldOutputFiles();
    FResult.StatusText = "Processing. ";
    FHost.ShowStatus(FResult.StatusText);
    if (FHost.SiteCount() > 0) {
      FHost.MakeSiteCurrent(0);
      FExportPath = Trim(FHost.ReadSettings().DestinationDirectory);
    }
    for (int index = 0; index < FHost.SiteCount(); ++index) ProcessSiteAt(index);
    if (startSite >= 0) FHost.MakeSiteCurrent(startSite);
    RemoveEmployeeExports();
    FResult.StatusText += "Done.";
  }

 private:
  // Deletes the previous run's files of every site, and the interface files also from
  // the first site's directory, where every site's interface lines go.
  void ClearAllOldOutputFiles() {
    bool anyScheduledHours = false;
    bool anyProjection = false;
    std::string exportPath;
    for (int index = 0; index < FHost.SiteCount(); ++index) {
      FHost.MakeSiteCurrent(index);
      const SiteSettings settings = FHost.ReadSettings();
      if (index == 0) exportPath = Trim(settings.DestinationDirectory);
      FLogger.Add("Initializing " + settings.DestinationDirectory, llEntry);
      ClearOldOutputFiles(settings, FUndeletedOldFiles);
      anyScheduledHours = anyScheduledHours || settings.ScdHrsCheck;
      anyProjection = anyProjection || settings.ProjCheck;
    }
    if (exportPath.empty() || !DirectoryExists(exportPath)) return;
    const std::string directory = IncludeTrailingPathDelimiter(exportPath);
    if (anyScheduledHours) {
      RemoveOldFile(directory + std::string(ScheduledHoursFileName), FUndeletedOldFiles);
    }
    if (anyProjection)
      RemoveOldFile(directory + std::string(ProjectionFileName), FUndeletedOldFiles);
  }

  // "No XML file. " when the data file is not set or names no existing file.
  static std::string CheckDataFile(const std::string& dataFile, SiteOutcome& outcome) {
    if (!dataFile.empty() && FileExists(dataFile)) return "";
    outcome.Failures.push_back(
        {"data file", AbsolutePath(dataFile),
         dataFile.empty() ? "no data file is set" : UnreadableFileCause(dataFile)});
    return "No XML file. ";
  }

  // "Invalid output directory. " when the destination directory is empty or does not
  // exist and cannot be created; creates a missing one on the way.
  static std::string CheckDestination(const SiteSettings& settings, SiteOutcome& outcome) {
    const std::string directory(Trim(settings.DestinationDirectory));
    std::string cause = "no destination directory is set";
    if (!directory.empty() && (DirectoryExists(directory) || ForceDirectories(directory, &cause))) {
      return "";
    }
    outcome.Failures.push_back({"destination", AbsolutePath(directory), std::move(cause)});
    return "Invalid output directory. ";
  }

  void ProcessSiteAt(int index) {
    FHost.MakeSiteCurrent(index);
    SiteSettings settings = FHost.ReadSettings();
    SiteOutcome outcome{std::string(Trim(settings.SiteName)), "", false};
    outcome.Failures = FUnlocked[static_cast<std::size_t>(index)];
    FResult.StatusText += outcome.SiteName + ": ";
    const std::string dataFile(Trim(settings.XMLExportPath));
    outcome.Result = CheckDataFile(dataFile, outcome);
    const bool dataFileFound = outcome.Result.empty();
    const std::string dataFileKey = dataFileFound ? DataFileKey(dataFile) : "";
    outcome.Result += CheckDestination(settings, outcome);
    FResult.StatusText += outcome.Result;
    EmployeeWriterOutcome employees = EmployeeWriterOutcome::NotFinished;
    if (outcome.Result.empty()) employees = ProcessValidSite(settings, dataFileKey, outcome);
    // Every site that is to write the employee interface file from an existing data
    // file has a say in whether that file's employee export leaves it.
    if (settings.EmpJQZUBCheck && dataFileFound) {
      FEmployeeExportFiles.Count(dataFileKey, dataFile, employees);
      FSitesOfDataFile[dataFileKey].push_back(FResult.Sites.size());
    }
    for (const std::string& line : DiagnosticLines(outcome)) Diagnose(line);
    FResult.Sites.push_back(outcome);
    FHost.ShowStatus(FResult.StatusText);
    FLogger.Add(FResult.StatusText, llEntry);
  }

  void Diagnose(const std::string& line) {
    FResult.Diagnostics.push_back(line);
    if (FOnDiagnostic) FOnDiagnostic(line);
  }

  // Processes a site that passed its preconditions, completing `outcome` and the
  // status line; tells how the site's employee interface writer ended.
  EmployeeWriterOutcome ProcessValidSite(SiteSettings& settings, const std::string& dataFileKey,
                                         SiteOutcome& outcome) {
    SiteProcessResult processed;
    bool raised = false;
    try {
      ProcessSite(settings, FLogger, FExportPath, FDocument, processed, FWriters,
                  FUndeletedOldFiles);
      outcome.Result = processed.SiteResult;
      outcome.Succeeded = IsSuccess(processed.SiteResult);
      FResult.StatusText += processed.SiteResult + ". ";
    } catch (...) {
      raised = true;
      outcome.Result = "Error";
      FResult.StatusText += "Error. ";
    }
    outcome.FileFailures = processed.FileFailures;
    outcome.Failures.insert(outcome.Failures.end(), processed.Failures.begin(),
                            processed.Failures.end());
    FHost.WriteDestinationDirectory(settings.DestinationDirectory);
    NoteDataFileVersions(dataFileKey, processed);
    if (!processed.EmployeeExportWritten) return EmployeeWriterOutcome::NotFinished;
    if (raised) return EmployeeWriterOutcome::FinishedThenRaised;
    return processed.DepartmentFound ? EmployeeWriterOutcome::Finished
                                     : EmployeeWriterOutcome::FinishedWithoutDepartment;
  }

  // Records the versions of the data file the site read and saved, and whether the
  // document now holds that file as it is on disk.
  void NoteDataFileVersions(const std::string& dataFileKey, const SiteProcessResult& processed) {
    if (processed.VersionRead) FEmployeeExportFiles.Loaded(dataFileKey, *processed.VersionRead);
    if (processed.VersionSaved) FEmployeeExportFiles.Saved(dataFileKey, *processed.VersionSaved);
    FDocumentFileKey = processed.DocumentReady ? dataFileKey : "";
  }

  // Removes the employee export from the data files queued for it. A file that cannot
  // be saved (or an exception) logs the failure and leaves the remaining files as they are.
  void RemoveEmployeeExports() {
    if (CleanQueuedFiles()) {
      FLogger.Add("Completed export processing", llEntry);
    } else {
      FLogger.Add("Employee export processing error", llEntry);
      FResult.CleanupFailed = true;
    }
  }

  // False as soon as a file cannot be saved or anything raises.
  bool CleanQueuedFiles() {
    const EmployeeExportFiles::QueuedFile* current = nullptr;
    try {
      for (const EmployeeExportFiles::QueuedFile& file : FEmployeeExportFiles.CleanUpList()) {
        current = &file;
        FLogger.Add("Removing employee export elements from " + file.Path, llEntry);
        if (!CleanFile(file)) return CleanUpFailed(file, UnsavedDataFileCause());
      }
    } catch (const std::exception& error) {
      if (current != nullptr) CleanUpFailed(*current, error.what());
      return false;
    } catch (...) {
      if (current != nullptr) CleanUpFailed(*current, "unexpected error");
      return false;
    }
    return true;
  }

  // Why the cleaned document could not replace its data file, and what that costs: the
  // employees stay in the file, so every run writes them again.
  std::string UnsavedDataFileCause() const {
    return "the data file could not be saved: " + FDocument.SaveFailure() +
           "; every run will write its employees again until it can be replaced";
  }

  // Tells each site that wrote the employee interface file from `file` that its export
  // stays in it; false when that failure counts.
  bool CleanUpFailed(const EmployeeExportFiles::QueuedFile& file, std::string cause,
                     bool counted = true) {
    const SiteFailure failure{"clean-up", AbsolutePath(file.Path), std::move(cause), counted};
    for (const std::size_t site : FSitesOfDataFile[file.Key]) {
      FResult.Sites[site].Failures.push_back(failure);
      Diagnose(DiagnosticLine(FResult.Sites[site].SiteName, failure));
    }
    return !counted;
  }

  // Removes the employee export from one file: from the document when it still holds
  // that file, else from the file loaded again. A file that does not load is left
  // alone, and so is one that changed during the run. False when the save failed.
  bool CleanFile(const EmployeeExportFiles::QueuedFile& file) {
    std::optional<FileIdentity> current;
    if (FDocumentFileKey == file.Key) {
      current = IdentityOf(file.Path);
    } else {
      FDocumentFileKey.clear();
      if (!FDocument.Load(file.Path)) return true;
      current = FDocument.SourceIdentity();
      FEmployeeExportFiles.Loaded(file.Key, *current);
    }
    if (!FEmployeeExportFiles.Unchanged(file.Key, current)) return KeepEmployeeExport(file);
    FDocumentFileKey.clear();  // from here on the document differs from the file
    if (!RemoveEmployeeExportElements(FDocument, EmployeeExportXPath)) return true;
    switch (FDocument.SaveIfUnchanged(file.Path, *current)) {
      case ReplaceOutcome::Replaced:
        return true;
      case ReplaceOutcome::FileChanged:
        return KeepEmployeeExport(file);
      case ReplaceOutcome::Failed:
        break;
    }
    return false;
  }

  // A file that another program changed during the run holds employees the run did
  // not write: the next run writes them, then removes them.
  bool KeepEmployeeExport(const EmployeeExportFiles::QueuedFile& file) {
    FLogger.Add("Employee export kept in " + file.Path + ": the file changed during the run",
                llEntry);
    return CleanUpFailed(file, "the employee export was kept: the file changed during the run",
                         false);
  }

  TSiteHost& FHost;
  TXmlDocument& FDocument;
  TImportLogger& FLogger;
  std::span<const OutputWriter> FWriters;
  // The old output files that could not be deleted at the start of the run.
  std::vector<FileFailure> FUndeletedOldFiles;
  const std::function<void(const std::string&)>& FOnDiagnostic;
  const UnlockedDirectories& FUnlocked;
  RunResult& FResult;
  // The sites (positions in FResult.Sites) that wrote the employee interface file from
  // each data file, by key: the ones the clean-up's failure of that file concerns.
  std::map<std::string, std::vector<std::size_t>> FSitesOfDataFile;
  std::string FExportPath;
  EmployeeExportFiles FEmployeeExportFiles;
  // The key of the data file the document holds as it is on disk; empty when it holds
  // none (nothing loaded, a failed load, or a change not saved).
  std::string FDocumentFileKey;
};

// The directories a site deletes or writes files in: its destination directory and
// the directory its data file is saved in (the real file's, when the path is a symbolic
// link).
std::vector<std::string> DirectoriesOfSite(const SiteSettings& settings) {
  std::vector<std::string> directories;
  const std::string destination(Trim(settings.DestinationDirectory));
  if (!destination.empty()) directories.push_back(destination);
  const std::string dataFile(Trim(settings.XMLExportPath));
  if (!dataFile.empty()) {
    directories.push_back(ParentDirectory(DataFileKey(dataFile)));
  }
  return directories;
}

// The directories of every site of the run.
std::vector<std::string> DirectoriesOfTheRun(TSiteHost& host) {
  std::vector<std::string> directories;
  for (int index = 0; index < host.SiteCount(); ++index) {
    const std::vector<std::string> ofSite = DirectoriesOfSite(host.SettingsOf(index));
    directories.insert(directories.end(), ofSite.begin(), ofSite.end());
  }
  return directories;
}

// A diagnostic line for each site that uses the directory another run kept busy; every
// site is "Not processed".
void DiagnoseBusyDirectory(TSiteHost& host, const std::string& busyDirectory,
                           const RunOptions& options, RunResult& result) {
  const SiteFailure failure{"lock", AbsolutePath(busyDirectory),
                            "another run kept it busy; nothing was processed"};
  const std::string busy = ResolvedPath(busyDirectory);
  for (int index = 0; index < host.SiteCount(); ++index) {
    const SiteSettings settings = host.SettingsOf(index);
    SiteOutcome& outcome = result.Sites.emplace_back();
    outcome.SiteName = Trim(settings.SiteName);
    outcome.Result = "Not processed";
    const std::vector<std::string> directories = DirectoriesOfSite(settings);
    if (std::none_of(directories.begin(), directories.end(), [&](const std::string& directory) {
          return SamePathName(ResolvedPath(directory), busy);
        })) {
      continue;
    }
    outcome.Failures.push_back(failure);
    result.Diagnostics.push_back(DiagnosticLine(outcome.SiteName, failure));
    if (options.OnDiagnostic) options.OnDiagnostic(result.Diagnostics.back());
  }
}

// Of each site, the directories that no lock covers (`unprotected`, with the cause).
UnlockedDirectories UnlockedDirectoriesOfSites(
    TSiteHost& host, const std::map<std::string, std::string>& unprotected) {
  UnlockedDirectories unlocked(static_cast<std::size_t>(std::max(host.SiteCount(), 0)));
  for (int index = 0; index < host.SiteCount(); ++index) {
    for (const std::string& directory : DirectoriesOfSite(host.SettingsOf(index))) {
      const auto found = unprotected.find(directory);
      if (found == unprotected.end()) continue;
      unlocked[static_cast<std::size_t>(index)].push_back(
          {"lock", AbsolutePath(directory), found->second});
    }
  }
  return unlocked;
}

// Locks the directories of the run, waiting for another run that holds one of them as
// long as `options` allow: the waiting is logged once, told to the operator at once and
// shown as the status. A directory that cannot be locked is logged and noted in
// `unlocked` for the sites that use it. False, with the result set, when the other run
// did not finish in time.
bool LockDirectoriesOfTheRun(TSiteHost& host, TImportLogger& logger, const RunOptions& options,
                             DirectoryLocks& locks, RunResult& result,
                             UnlockedDirectories& unlocked) {
  DirectoryLocks::Listener listener;
  listener.Waiting = [&](const std::string& directory) {
    const std::string message = "Waiting for another run to finish with " + directory;
    logger.Add(message, llEntry);
    if (options.OnNotice) options.OnNotice(message);
    host.ShowStatus(message);
  };
  std::map<std::string, std::string> unprotected;
  listener.NotPrevented = [&](const std::string& directory, const std::string& cause) {
    logger.Add("Overlapping runs are not prevented for " + directory + ": " + cause, llEntry);
    unprotected.emplace(directory, cause);
  };
  std::string busyDirectory;
  if (locks.Lock(DirectoriesOfTheRun(host), options.LockWait, listener, busyDirectory)) {
    unlocked = UnlockedDirectoriesOfSites(host, unprotected);
    return true;
  }
  logger.Add("Another run kept " + busyDirectory + " busy: nothing was processed", llEntry);
  DiagnoseBusyDirectory(host, busyDirectory, options, result);
  result.StatusText = "Processing stopped: another run is using the same files.";
  result.Busy = true;
  return false;
}

}  // namespace

std::span<const OutputWriter> StandardOutputWriters() { return kStandardOutputWriters; }

std::vector<std::string> DiagnosticLines(const SiteOutcome& site) {
  std::vector<std::string> lines;
  for (const SiteFailure& failure : site.Failures) {
    lines.push_back(DiagnosticLine(site.SiteName, failure));
  }
  return lines;
}

RunResult ProcessAllSites(TSiteHost& host, TXmlDocument& document,
                          std::vector<std::string>& logLines, const RunOptions& options) {
  RunResult result;
  logLines.clear();
  TImportLogger logger;
  host.ShowStatus("Initializing. ");
  result.StatusText = "No processing performed";
  logger.SetLogList(&logLines);
  logger.SetLineSink(options.OnLogLine);
  const auto endRun = [&] {
    logger.SetLogList(nullptr);
    logger.SetLineSink({});
    host.ShowStatus(result.StatusText);
  };
  try {
    DirectoryLocks locks;
    UnlockedDirectories unlocked;
    if (LockDirectoriesOfTheRun(host, logger, options, locks, result, unlocked)) {
      ProcessingRun(host, document, logger, options, unlocked, result).Run();
    }
  } catch (...) {
    endRun();
    throw;
  }
  endRun();
  return result;
}

void ClearOldOutputFiles(const SiteSettings& settings, std::vector<FileFailure>& undeleted) {
  const std::string_view trimmed = Trim(settings.DestinationDirectory);
  if (trimmed.empty()) return;
  const std::string directory = IncludeTrailingPathDelimiter(trimmed);
  if (!DirectoryExists(directory)) return;
  const std::pair<bool, std::string_view> oldFiles[] = {
      {settings.ShiftsCheck, ShiftsFileName},
      {settings.ScheduleOutCheck, ScheduleOutFileName},
      {settings.ScdHrsCheck, ScheduledHoursFileName},
      {settings.ProjCheck, ProjectionFileName},
  };
  for (const auto& [set, fileName] : oldFiles) {
    if (set) RemoveOldFile(directory + std::string(fileName), undeleted);
  }
}

void ProcessSite(SiteSettings& settings, TImportLogger& logger, const std::string& exportPath,
                 TXmlDocument& document, SiteProcessResult& result,
                 std::span<const OutputWriter> writers,
                 std::span<const FileFailure> undeletedOldFiles) {
  result = SiteProcessResult();
  if (!LoadSiteDocument(settings, logger, document, result)) return;
  const ProcessingCompleteHeading heading(logger);
  if (!PrepareDestination(settings, logger, result)) {
    logger.Add("No processing performed", llEntry);
    return;
  }
  if (RunWriters(settings, logger, exportPath, document, result, writers, undeletedOldFiles)) {
    CheckDepartment(settings, logger, document, result);
  }
}

bool NormalizeDocument(TXmlDocument& document) {
  pugi::xml_document& dom = document.Dom();
  bool changed = false;
  pugi::xml_node root = document.DocumentElement();
  if (SameText(root.name(), "qorxmlimport")) {
    pugi::xml_node exportRoot = InsertExportRoot(dom, root);
    for (const pugi::xpath_node& child : SelectNodes(root, "node()")) {
      exportRoot.append_move(child.node());
    }
    RemoveSubtree(root);
    root = exportRoot;
    changed = true;
  }
  for (const pugi::xpath_node& employees : SelectNodes(root, "employees")) {
    pugi::xml_node exportElement = root.insert_child_before("employeeexport", employees.node());
    for (const pugi::xpath_node& entry : SelectNodes(employees.node(), "*")) {
      exportElement.append_move(entry.node());
    }
    RemoveSubtree(employees.node());
    changed = true;
  }
  return changed;
}

bool RemoveEmployeeExportElements(TXmlDocument& document, std::string_view xpath) {
  pugi::xml_node root = document.DocumentElement();
  const pugi::xpath_node_set selected = SelectNodes(root, xpath);
  for (const pugi::xpath_node& node : selected) {
    if (node.node().parent() == root) RemoveSubtree(node.node());
  }
  return !selected.empty();
}

}  // namespace faldine
