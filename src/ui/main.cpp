// Program start: reads the command line and opens the main window, or runs the sites
// without a window when asked to (/nogui), or in automatic mode when there is no
// display. Whatever happens, the program ends with a message and one of the exit
// statuses of ExitStatus.
#include <signal.h>
#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>

#include "config/ZUBCfgMgrUnit.h"
#include "files/AnsiTextFile.h"
#include "ui/FaldineMainFormUnit.h"
#include "ui/HeadlessRunner.h"
#include "ui/JQParamEvalUnit.h"
#include "ui/SettingsStore.h"
#include "ui/WindowLook.h"
#include "ui/WindowProbe.h"

namespace {

constexpr const char* kUsage =
    "Usage: faldine [@CONFIG] [/auto | /autoexit] [/delay[=N]] [/nogui] [--help] [--version]\n"
    "\n"
    "Writes the back-office files of every configured site from its QOR XML data file.\n"
    "\n"
    "  @CONFIG      take the sites from the site configuration file CONFIG instead of\n"
    "               the settings store\n"
    "  /auto        process every site at once, then end (/autoexit does the same)\n"
    "  /delay[=N]   as /auto, after a countdown of N seconds (10 without N)\n"
    "  /nogui       run without a window: log lines and the final status on standard\n"
    "               output, the countdown on standard error\n"
    "  --help       show this text\n"
    "  --version    show the program's version\n"
    "\n"
    "Exit status: 0 every site ended OK or had no output option; 1 a site failed, no\n"
    "site is defined, the employee export clean-up failed, or the run stopped on an\n"
    "unexpected error; 2 the site configuration file could not be loaded, or\n"
    "FALDINE_CODEPAGE names a code page that cannot be used; 3 a window is needed but\n"
    "none can be opened; 130 the countdown was cancelled with Ctrl-C.\n";

bool HasEnvironment(const char* name) {
  const char* value = ::getenv(name);
  return value != nullptr && *value != '\0';
}

bool HasDisplay() {
  return HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY") ||
         HasEnvironment("QT_QPA_PLATFORM");
}

// The program file's name without directory and extension: the settings store's name.
std::string ProgramName(const char* programPath) {
  const std::string name = std::filesystem::path(programPath).stem().string();
  return name.empty() ? "faldine" : name;
}

std::vector<SiteSettings> SitesFromSettingsStore(const std::string& programName) {
  SettingsStore store(QString::fromStdString(programName),
                      [](const std::string& message) { std::cerr << message << '\n'; });
  std::vector<SiteSettings> sites;
  for (const std::string& name : store.LoadSites()) sites.push_back(store.LoadSiteSettings(name));
  return sites;
}

// Whether the code page of the back-office files can be used; a message when not.
bool CodePageIsUsable() {
  if (AnsiCodePageIsUsable()) return true;
  std::cerr << "FALDINE_CODEPAGE names \"" << AnsiCodePageName()
            << "\", which cannot be used for the back-office files: name UTF-8 or a "
               "single-byte code page that iconv knows, such as ISO-8859-15.\n";
  return false;
}

// Loads the site configuration file; an exception while reading it (say, memory that
// runs out) makes it as unloadable as a file that is not well-formed.
bool LoadConfiguration(TQORConfigManager& configuration, const std::string& path) {
  try {
    return configuration.Load(path);
  } catch (const std::exception&) {
    return false;
  }
}

int RunWithoutWindow(const CommandLineSettings& settings, const std::string& programName) {
  // A log reader that goes away must not end the run half-way: the log is lost, the
  // files are still written.
  ::signal(SIGPIPE, SIG_IGN);
  if (settings.ConfigFilePath.empty()) {
    return RunHeadless(SitesFromSettingsStore(programName), settings.Delay, std::cout, std::cerr);
  }
  TQORConfigManager configuration;
  const bool loaded = LoadConfiguration(configuration, settings.ConfigFilePath);
  if (!loaded) {
    std::cerr << "Unable to load configuration from path \"" << settings.ConfigFilePath << "\"\n";
  }
  const int status =
      RunHeadless(SitesFromConfiguration(configuration), settings.Delay, std::cout, std::cerr);
  return loaded || status == esInterrupted ? status : esConfigurationError;
}

// The window is needed: a message and exit status 3 when none can be opened. An
// automatic run in the window ends the program with the status a run without it gives.
int RunWithWindow(int argc, char** argv, const CommandLineSettings& settings) {
  if (!CanOpenWindow(argc, argv)) {
    std::cerr << "Faldine: no window can be opened" << WindowTargetDescription()
              << "; run with /nogui to process the sites without it.\n";
    return esNoWindow;
  }
  if (!CodePageIsUsable()) return esConfigurationError;
  QApplication application(argc, argv);
  ApplyWindowLook(application);
  TFaldineMainForm mainForm(QString::fromStdString(ProgramName(argv[0])), settings);
  mainForm.show();
  const int loopStatus = application.exec();
  return mainForm.AutomaticRunStatus().value_or(loopStatus);
}

int Run(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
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
  if (!withoutWindow) return RunWithWindow(argc, argv, settings);
  if (!CodePageIsUsable()) return esConfigurationError;
  return RunWithoutWindow(settings, ProgramName(argv[0]));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "Faldine stopped on an unexpected error: " << error.what() << '\n';
  } catch (...) {
    std::cerr << "Faldine stopped on an unexpected error.\n";
  }
  return esSiteFailed;
}
