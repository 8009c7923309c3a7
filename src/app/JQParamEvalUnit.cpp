#include "app/JQParamEvalUnit.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <utility>

#include "text/Numbers.h"
#include "text/TextUtils.h"

#if !defined(FALDINE_VERSION_MAJOR) || !defined(FALDINE_VERSION_MINOR) || \
    !defined(FALDINE_VERSION_PATCH) || !defined(FALDINE_VERSION_TWEAK)
#error "The build defines FALDINE_VERSION_MAJOR, _MINOR, _PATCH and _TWEAK"
#endif

namespace faldine {

namespace {

constexpr std::size_t kMaxSwitchValueLength = 255;

// The switches that may also be written the GNU way: "--name" or "--name=value".
constexpr std::string_view kLongOptionSwitches[] = {"nogui", "auto", "autoexit",
                                                    "delay", "wait", "report"};

// The switch, without its "/", that a GNU-style option stands for ("--delay=5" gives
// "delay=5"); nothing for any other parameter.
std::optional<std::string_view> LongOptionSwitch(std::string_view parameter) {
  if (!parameter.starts_with("--")) return std::nullopt;
  const std::string_view option = parameter.substr(2);
  const std::string_view name = option.substr(0, option.find('='));
  const bool known = std::find(std::begin(kLongOptionSwitches), std::end(kLongOptionSwitches),
                               name) != std::end(kLongOptionSwitches);
  return known ? std::optional<std::string_view>(option) : std::nullopt;
}
constexpr std::uint16_t kDefaultDelay = 10;
constexpr std::int32_t kMaxSeconds = 65535;

// True when the text is an optional sign followed by decimal digits only.
bool IsIntegerText(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The seconds a "delay" or "wait" value asks for: an integer limited to 0..65535, or
// `byDefault` when the value is empty or no integer. An integer too long to read is far
// out of range and limited by its sign.
std::uint16_t SecondsFromValue(std::string_view value, std::uint16_t byDefault) {
  if (const auto seconds = ParseInteger(value)) {
    return static_cast<std::uint16_t>(std::clamp(*seconds, 0, kMaxSeconds));
  }
  if (IsIntegerText(value)) return value.front() == '-' ? 0 : kMaxSeconds;
  return byDefault;
}

// CMake leaves a version part it was not given empty; "+ 0" reads such a part as 0. The
// braces reject a part that does not fit 16 bits.
constexpr std::uint16_t kVersionMajor{FALDINE_VERSION_MAJOR + 0};
constexpr std::uint16_t kVersionMinor{FALDINE_VERSION_MINOR + 0};
constexpr std::uint16_t kVersionPatch{FALDINE_VERSION_PATCH + 0};
constexpr std::uint16_t kVersionTweak{FALDINE_VERSION_TWEAK + 0};

}  // namespace

void TParamEval::ParseCommandLine(const std::vector<std::string>& arguments) {
  FStdParamList.clear();
  FSwitchParamList.clear();
  for (const std::string& argument : arguments) {
    const std::string_view parameter = Trim(argument);
    if (const std::optional<std::string_view> option = LongOptionSwitch(parameter)) {
      AddSwitch(*option);
    } else if (!parameter.starts_with('/')) {
      FStdParamList.emplace_back(parameter);
    } else if (CodePointCount(parameter) >= 2) {
      AddSwitch(parameter.substr(1));
    }
  }
}

// Adds or replaces the switch written as "name" or "name=value" (without its "/"); both
// are kept trimmed, the value cut to its first 255 characters before. The report's file
// is kept whole: a path cut short would name another file.
void TParamEval::AddSwitch(std::string_view parameter) {
  const std::size_t separator = parameter.find('=');
  SwitchParam entry{std::string(Trim(parameter.substr(0, separator))), {}};
  if (separator != std::string_view::npos) {
    const std::string_view value = parameter.substr(separator + 1);
    entry.Value =
        Trim(SameText(entry.Name, kReportSwitch) ? std::string(value)
                                                 : Utf8Mid(value, 0, kMaxSwitchValueLength));
  }
  const int index = IndexOfSwitch(entry.Name);
  if (index >= 0) {
    FSwitchParamList[index] = std::move(entry);
  } else {
    FSwitchParamList.push_back(std::move(entry));
  }
}

const std::string& TParamEval::GetStdParam(int paramIndex) const {
  return FStdParamList.at(paramIndex);
}

int TParamEval::StdParamCount() const { return static_cast<int>(FStdParamList.size()); }

const std::string& TParamEval::GetSwitchParam(int paramIndex) const {
  return FSwitchParamList.at(paramIndex).Name;
}

std::string TParamEval::GetSwitchParamValue(std::string_view paramName) const {
  std::string value;
  FindSwitch(paramName, value);
  return value;
}

int TParamEval::SwitchParamCount() const { return static_cast<int>(FSwitchParamList.size()); }

int TParamEval::IndexOfSwitch(std::string_view aSwitch) const {
  const auto found =
      std::find_if(FSwitchParamList.begin(), FSwitchParamList.end(),
                   [&](const SwitchParam& entry) { return SameText(entry.Name, aSwitch); });
  return found == FSwitchParamList.end() ? -1 : static_cast<int>(found - FSwitchParamList.begin());
}

bool TParamEval::FindSwitch(std::string_view aSwitch, std::string& aSwitchValue) const {
  const int index = IndexOfSwitch(aSwitch);
  aSwitchValue = index < 0 ? std::string() : FSwitchParamList[index].Value;
  return index >= 0;
}

bool TParamEval::FindBinarySwitch(std::string_view aSwitch) const {
  std::string value;
  return FindSwitch(aSwitch, value) && (value.empty() || SameText(value, "true"));
}

CommandLineSettings GetCommandLineSettings(const TParamEval& paramEval) {
  CommandLineSettings settings;
  for (int i = 0; i < paramEval.StdParamCount(); ++i) {
    const std::string& parameter = paramEval.GetStdParam(i);
    if (parameter.starts_with('@') && CodePointCount(parameter) >= 2) {
      settings.ConfigFilePath = parameter.substr(1);
    }
  }
  settings.AutoProcess =
      paramEval.IndexOfSwitch("autoexit") >= 0 || paramEval.IndexOfSwitch("auto") >= 0;
  std::string delayValue;
  if (paramEval.FindSwitch("delay", delayValue)) {
    settings.AutoProcess = true;
    settings.Delay = SecondsFromValue(delayValue, kDefaultDelay);
  }
  std::string waitValue;
  if (paramEval.FindSwitch("wait", waitValue)) {
    settings.Wait = SecondsFromValue(waitValue, CommandLineSettings::DefaultWaitSeconds);
  }
  settings.ReportPath = paramEval.GetSwitchParamValue(kReportSwitch);
  return settings;
}

bool ReadFileVersion(FileVersionRec& version) {
  version = FileVersionRec{};
  version.Major = kVersionMajor;
  version.Minor = kVersionMinor;
  version.Release = kVersionPatch;
  version.Build = kVersionTweak;
#ifndef NDEBUG
  version.Debug = true;
#endif
  return true;
}

std::string GetVersionText(bool includeBuild) {
  FileVersionRec version;
  if (!ReadFileVersion(version)) return {};
  std::string text =
      IntToStr(version.Major) + "." + IntToStr(version.Minor) + "." + IntToStr(version.Release);
  if (includeBuild) text += "." + IntToStr(version.Build);
  return text;
}

}  // namespace faldine
