// The command line of the program: its standard parameters and "/" switches, the
// settings the main window takes from them, and the program's version text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace faldine {

// The parameters of one command line, split into standard parameters and switches.
// Switch names compare without regard to ASCII letter case.
class TParamEval {
 public:
  // Fills both lists from the parameters after the program path, as the platform split
  // them, replacing what they held. Every parameter is trimmed first. One that does not
  // begin with "/" is a standard parameter (an empty one too). A switch is "/" followed
  // by its name, then optionally "=" and its value (its first 255 characters kept); name
  // and value are kept trimmed; a lone "/" is ignored. A switch given again replaces the
  // earlier one in its place. The GNU-style options "--nogui", "--auto", "--autoexit",
  // "--delay[=N]", "--wait[=S]" and "--report[=FILE]" are these switches as well (the
  // last occurrence of either form wins); "report"'s value is never cut.
  void ParseCommandLine(const std::vector<std::string>& arguments);

  // The standard parameter at a 0-based position; throws std::out_of_range beyond the end.
  const std::string& GetStdParam(int paramIndex) const;
  int StdParamCount() const;

  // The name of the switch at a 0-based position, trimmed; throws std::out_of_range
  // beyond the end.
  const std::string& GetSwitchParam(int paramIndex) const;
  // The value of the named switch, trimmed; empty when it is absent or has no value.
  std::string GetSwitchParamValue(std::string_view paramName) const;
  int SwitchParamCount() const;

  // The position of the named switch, or -1 when it is absent.
  int IndexOfSwitch(std::string_view aSwitch) const;
  // Whether the named switch is present; `aSwitchValue` receives its trimmed value, or
  // the empty text when it is absent.
  bool FindSwitch(std::string_view aSwitch, std::string& aSwitchValue) const;
  // True when the named switch is present with no value or with the value "true" in
  // any letter case.
  bool FindBinarySwitch(std::string_view aSwitch) const;

 private:
  struct SwitchParam {
    std::string Name;
    std::string Value;
  };

  void AddSwitch(std::string_view parameter);

  std::vector<std::string> FStdParamList;
  std::vector<SwitchParam> FSwitchParamList;
};

// What the command line asks of the main window.
struct CommandLineSettings {
  std::string ConfigFilePath;  // from the last "@path" parameter; empty: use the settings store
  bool AutoProcess = false;    // run every site without waiting for the user, then close
  std::uint16_t Delay = 0;     // seconds of countdown before an automatic run; 0: none
  // Seconds a run waits for another run that uses the same files; 0: no waiting.
  std::uint16_t Wait = DefaultWaitSeconds;

  // The file the run report replaces (/report=FILE); empty: no report.
  std::string ReportPath;

  static constexpr std::uint16_t DefaultWaitSeconds = 600;
};

// The switch naming the run report's file.
inline constexpr std::string_view kReportSwitch = "report";

// The settings given by "@path" and the switches "auto", "autoexit" and "delay[=seconds]".
// "delay" implies automatic mode; without a value it counts 10 seconds, with an integer
// value that many (negative as 0, above 65535 as 65535), with any other value 10.
// "wait[=seconds]" is read the same way, with 600 in place of 10; "report=FILE" names
// the run report's file.
CommandLineSettings GetCommandLineSettings(const TParamEval& paramEval);

// The version of the program.
struct FileVersionRec {
  std::uint16_t Major = 0;
  std::uint16_t Minor = 0;
  std::uint16_t Release = 0;
  std::uint16_t Build = 0;
  bool Debug = false;
  bool PreRelease = false;
  bool Patched = false;
  bool PrivateBuild = false;
  bool SpecialBuild = false;
};

// Fills `version` with the version compiled into the program (the project version of the
// build: major, minor, patch as Release, tweak as Build); Debug is set in a build
// without NDEBUG, the other flags stay false. Returns false only when that failed.
bool ReadFileVersion(FileVersionRec& version);

// "Major.Minor.Release.Build" when `includeBuild`, else "Major.Minor.Release"; empty when
// ReadFileVersion failed.
std::string GetVersionText(bool includeBuild);

}  // namespace faldine
