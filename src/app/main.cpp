// Program start: reads the command line and opens the main window, or runs the sites
// without a window when asked to (/nogui), or in automatic mode when there is no
// display. The window is a program of its own, started in this one's place, so that a
// run without a window loads no window library. A build without the window program
// (FALDINE_WITH_WINDOW=0: without Qt, and on Windows for now) runs automatic mode
// without a window too, and answers a call for the window with its usage. Whatever
// happens, the program ends with a message and one of the exit statuses of ExitStatus.
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/JQParamEvalUnit.h"
#include "app/ProgramInvocation.h"
#include "app/ProgramStart.h"
#include "app/RunReport.h"
#include "app/StandardOutput.h"
#include "app/WindowStart.h"
#include "files/FileSystem.h"
#include "settings/OpenSiteStore.h"

#ifndef FALDINE_WITH_WINDOW
#error "FALDINE_WITH_WINDOW must be defined as 0 or 1"
#endif

namespace faldine {

namespace {

constexpr bool kWindowIsBuilt = FALDINE_WITH_WINDOW;

constexpr const char* kUsage =
    "Usage: faldine [@CONFIG] [/auto | /autoexit] [/delay[=N]] [/nogui] [/wait[=S]]\n"
    "               [/report=FILE] [--help] [--version]\n"
    "\n"
    "Writes the back-office files of every configured site from its QOR XML data file.\n"
    "\n"
    "  @CONFIG      take the sites from the site configuration file CONFIG instead of\n"
    "               the settings store\n"
    "  /auto        process every site at once, then end (/autoexit does the same)\n"
    "  /delay[=N]   as /auto, after a countdown of N seconds (10 without N)\n"
    "  /nogui       run without a window: log lines and the final status on standard\n"
    "               output, the countdown on standard error\n"
    "  /wait[=S]    wait at most S seconds for another run that uses the same\n"
    "               directories (600 by default; 0: do not wait)\n"
    "  /report=FILE after a run without a window, replace FILE with a JSON report of\n"
    "               the run (schema: run-report.schema.json); never a file the run\n"
    "               reads or writes\n"
    "  --help       show this text\n"
    "  --version    show the program's version\n"
    "\n"
    "--nogui, --auto, --autoexit, --delay[=N], --wait=S and --report=FILE are the same\n"
    "as their / forms; of both forms the last one given counts. Write --delay=5:\n"
    "--delay 5 counts down the default 10 seconds (and 5 is ignored). Other parameters\n"
    "are ignored.\n"
    "\n"
    "Diagnostics go to standard error: \"faldine: site NAME: WHAT: PATH: CAUSE\" for\n"
    "each failure of a site, and \"faldine: warning: ...\" for a setting not known.\n"
    "\n"
    "Exit status: 0 every site ended OK or had no output option; 1 a site failed, no\n"
    "site is defined, the employee export clean-up failed, standard output could not\n"
    "be written, or the run stopped on an unexpected error; 2 the site configuration\n"
    "file could not be loaded, the settings store cannot be read, FALDINE_CODEPAGE\n"
    "names a code page that cannot be used, or /report names a file the run reads or\n"
    "writes (nothing was processed); 3 a window is needed but none can be opened; 4\n"
    "another run kept the same files busy (nothing was processed); 130 the countdown\n"
    "was cancelled with Ctrl-C. When several apply, the first of 130, 4, 3, 2, 1 wins.\n";

constexpr const char* kLicenceLine = "Copyright (c) 2026 The Faldine developers. MIT License.";

// Opens the store the command line names and notes its sites in `record`. A store that
// cannot be read is reported; of the settings store no site is noted then, of the site
// configuration file the departments read before the failure.
std::unique_ptr<SiteStore> LoadSiteStore(const CommandLineSettings& settings,
                                         const std::string& programName, RunRecord& record) {
  std::unique_ptr<SiteStore> store =
      OpenSiteStore(settings.ConfigFilePath, programName,
                    [](const std::string& message) { std::cerr << message << '\n'; });
  const std::vector<std::string> names = store->LoadSites();
  if (const std::optional<std::string>& failure = store->ReadFailure()) {
    std::cerr << *failure << '\n';
  }
  if (const std::optional<std::string> reason = store->ReadFailureReason()) {
    std::cerr << *reason << '\n';
  }
  if (!store->IsUnusable()) record.Sites = store->LoadSettingsOf(names);
  return store;
}

// Runs the sites of `record`, which come from `store`, noting the run in `record`; a
// store that could not be read makes the exit status 2 at least.
int RunSites(const SiteStore& store, const CommandLineSettings& settings, RunRecord& record) {
  if (store.IsUnusable()) return esConfigurationError;
  const int status = RunHeadless(record.Sites, settings.Delay, settings.Wait, std::cout, std::cerr,
                                 store.Location(), &record.Result);
  return store.ReadFailure() ? MoreUrgentExitStatus(status, esConfigurationError) : status;
}

// Whether the report the command line asks for (none when `reportPath` is empty) would
// replace a file of the run, which is then said on standard error.
bool ReportNamesARunFile(const std::string& reportPath, const RunRecord& record,
                         const SiteStore& store) {
  if (!ReportWouldReplaceARunFile(reportPath, record.Sites, store.FilePath())) return false;
  std::cerr << "faldine: run report " << AbsolutePath(reportPath)
            << ": names a file the run reads or writes\n";
  return true;
}

// Writes the run report the command line asks for, when the run got far enough to have
// one (not after Ctrl-C); a report that cannot be written is reported and makes a
// successful run's status that of a failed one.
int ReportRun(const std::string& reportPath, RunRecord& record, int status) {
  if (reportPath.empty() || status == esInterrupted) return status;
  record.Ended = std::chrono::system_clock::now();
  const std::optional<std::string> failure = WriteRunReport(reportPath, record, status);
  if (!failure) return status;
  std::cerr << "faldine: run report " << AbsolutePath(reportPath) << ": " << *failure << '\n';
  return MoreUrgentExitStatus(status, esSiteFailed);
}

int RunWithoutWindow(const CommandLineSettings& settings, const std::string& programName) {
  RunRecord record;
  record.Started = std::chrono::system_clock::now();
  if (!CodePageIsUsable()) return ReportRun(settings.ReportPath, record, esConfigurationError);
  // A log reader that goes away must not end the run half-way: the log is lost, the
  // files are still written.
  KeepRunningWhenTheOutputReaderLeaves();
  const std::unique_ptr<SiteStore> store = LoadSiteStore(settings, programName, record);
  // Such a report is never written: nothing runs.
  if (ReportNamesARunFile(settings.ReportPath, record, *store)) return esConfigurationError;
  return ReportRun(settings.ReportPath, record, RunSites(*store, settings, record));
}

// The window program: beside this program (a build tree), or where it is installed
// relative to it.
std::filesystem::path WindowProgramPath() {
  const std::filesystem::path directory = OwnProgramPath().parent_path();
  const std::filesystem::path besideThisProgram = directory / "faldine-window";
  std::error_code error;
  if (std::filesystem::exists(besideThisProgram, error)) return besideThisProgram;
  return (directory / FALDINE_INSTALLED_WINDOW_PROGRAM).lexically_normal();
}

// The window is needed: the window program takes this process's place with the same
// command line, and its exit status is the program's. A message and exit status 3 when
// it cannot be started.
int RunWithWindow(const std::vector<std::string>& commandLine) {
  const std::filesystem::path windowProgram = WindowProgramPath();
  const std::string cause = RunInThisProgramsPlace(windowProgram, commandLine);
  std::cerr << "Faldine: the window program \"" << windowProgram.string()
            << "\" cannot be started (" << cause
            << "); run with /nogui to process the sites without it.\n";
  return esNoWindow;
}

// The window is needed and this build has none: the usage says what it can do instead.
int WindowIsNotBuilt() {
  std::cerr << kUsage << "\nThe window is not part of this build; use /nogui.\n";
  return esNoWindow;
}

int Run(int argc, char** argv) {
  const std::vector<std::string> commandLine = CommandLineArguments(argc, argv);
  const std::vector<std::string> arguments(commandLine.begin() + 1, commandLine.end());
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h" || argument == "/?") {
      std::cout << kUsage;
      return esAllSucceeded;
    }
    if (argument == "--version") {
      std::cout << "Faldine " << GetVersionText(false) << '\n' << kLicenceLine << '\n';
      return esAllSucceeded;
    }
  }
  TParamEval parameters;
  parameters.ParseCommandLine(arguments);
  const CommandLineSettings settings = GetCommandLineSettings(parameters);
  const bool withoutWindow = parameters.FindBinarySwitch("nogui") ||
                             (settings.AutoProcess && (!kWindowIsBuilt || !HasDisplay()));
  if (withoutWindow) return RunWithoutWindow(settings, ProgramName(commandLine.front()));
  if (!kWindowIsBuilt) return WindowIsNotBuilt();
  return RunWithWindow(commandLine);
}

// The exit status once standard output is closed: a write or close of it that failed is
// reported, and makes the status at least that of a failed run.
int CloseStandardOutput(CheckedStandardOutput& standardOutput, int status) {
  const std::optional<std::string> failure = standardOutput.Close();
  if (!failure) return status;
  std::cerr << "faldine: standard output: " << *failure << '\n';
  return MoreUrgentExitStatus(status, esSiteFailed);
}

}  // namespace

}  // namespace faldine

int main(int argc, char** argv) {
  faldine::WriteStandardErrorUnchanged();
  faldine::CheckedStandardOutput standardOutput;
  return faldine::CloseStandardOutput(standardOutput,
                                      faldine::RunReportingErrors(faldine::Run, argc, argv));
}
