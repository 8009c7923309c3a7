// Program start: reads the command line and opens the main window, or runs the sites
// without a window when asked to (/nogui), or in automatic mode when there is no
// display. The window is a program of its own, started in this one's place, so that a
// run without a window loads no window library. Whatever happens, the program ends
// with a message and one of the exit statuses of ExitStatus.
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
#include "app/StandardOutput.h"
#include "app/WindowStart.h"
#include "settings/OpenSiteStore.h"

namespace faldine {

namespace {

constexpr const char* kUsage =
    "Usage: faldine [@CONFIG] [/auto | /autoexit] [/delay[=N]] [/nogui] [/wait[=S]]\n"
    "               [--help] [--version]\n"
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
    "  --help       show this text\n"
    "  --version    show the program's version\n"
    "\n"
    "Exit status: 0 every site ended OK or had no output option; 1 a site failed, no\n"
    "site is defined, the employee export clean-up failed, standard output could not\n"
    "be written, or the run stopped on an unexpected error; 2 the site configuration\n"
    "file could not be loaded, the settings store cannot be read, or FALDINE_CODEPAGE\n"
    "names a code page that cannot be used; 3 a window is needed but none can be\n"
    "opened; 4 another run kept the same files busy (nothing was processed); 130 the\n"
    "countdown was cancelled with Ctrl-C. When several apply, the first of 130, 4, 3,\n"
    "2, 1 wins.\n";

// Runs the sites of the store the command line names. A store that cannot be read is
// reported; the settings store then runs nothing, the site configuration file the
// departments read before the failure, with exit status 2 at least.
int RunOnSiteStore(const CommandLineSettings& settings, const std::string& programName) {
  const std::unique_ptr<SiteStore> store =
      OpenSiteStore(settings.ConfigFilePath, programName,
                    [](const std::string& message) { std::cerr << message << '\n'; });
  const std::vector<std::string> names = store->LoadSites();
  const std::optional<std::string>& failure = store->ReadFailure();
  if (failure) std::cerr << *failure << '\n';
  if (store->IsUnusable()) return esConfigurationError;
  const int status = RunHeadless(store->LoadSettingsOf(names), settings.Delay, settings.Wait,
                                 std::cout, std::cerr);
  return failure ? MoreUrgentExitStatus(status, esConfigurationError) : status;
}

int RunWithoutWindow(const CommandLineSettings& settings, const std::string& programName) {
  // A log reader that goes away must not end the run half-way: the log is lost, the
  // files are still written.
  KeepRunningWhenTheOutputReaderLeaves();
  return RunOnSiteStore(settings, programName);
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

int Run(int argc, char** argv) {
  const std::vector<std::string> commandLine = CommandLineArguments(argc, argv);
  const std::vector<std::string> arguments(commandLine.begin() + 1, commandLine.end());
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h" || argument == "/?") {
      std::cout << kUsage;
      return esAllSucceeded;
    }
    if (argument == "--version") {
      std::cout << "Faldine " << GetVersionText(false) << '\n';
      return esAllSucceeded;
    }
  }
  TParamEval parameters;
  parameters.ParseCommandLine(arguments);
  const CommandLineSettings settings = GetCommandLineSettings(parameters);
  const bool withoutWindow =
      parameters.FindBinarySwitch("nogui") || (settings.AutoProcess && !HasDisplay());
  if (!withoutWindow) return RunWithWindow(commandLine);
  if (!CodePageIsUsable()) return esConfigurationError;
  return RunWithoutWindow(settings, ProgramName(commandLine.front()));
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
  faldine::CheckedStandardOutput standardOutput;
  return faldine::CloseStandardOutput(standardOutput,
                                      faldine::RunReportingErrors(faldine::Run, argc, argv));
}
