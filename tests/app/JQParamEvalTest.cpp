/*
 * Tests how TParamEval splits arguments into plain parameters and "/" switches, and how
 * GetCommandLineSettings turns them into a configuration path, auto processing, delay, wait and
 * report path. It also tests the version text and the build flags. Each test parses into a fresh
 * object through Parsed. The table-driven tests label each failure with its arguments.
 */
#include "app/JQParamEvalUnit.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "text/TextUtils.h"

namespace faldine {

namespace {

// Parses once and returns the object by value, so each case starts from empty lists.
TParamEval Parsed(const std::vector<std::string>& arguments) {
  TParamEval paramEval;
  paramEval.ParseCommandLine(arguments);
  return paramEval;
}

TEST(ParamEval, StandardParametersAreTrimmedAndKeptInOrder) {
  // "  first  " is trimmed and the empty argument stays as an empty parameter. "/auto" goes to the
  // switches, which leaves three parameters of four arguments. "@sites.xml" stays a plain
  // parameter. An index past the count throws.
  const TParamEval paramEval = Parsed({"  first  ", "", "/auto", "@sites.xml"});
  ASSERT_EQ(paramEval.StdParamCount(), 3);
  EXPECT_EQ(paramEval.GetStdParam(0), "first");
  EXPECT_EQ(paramEval.GetStdParam(1), "");
  EXPECT_EQ(paramEval.GetStdParam(2), "@sites.xml");
  EXPECT_THROW(paramEval.GetStdParam(3), std::out_of_range);
}

TEST(ParamEval, ALaterSwitchReplacesTheEarlierOneInItsPlace) {
  // Names compare ignoring case. "/B=2" takes the place of "/b=1" at index 0, with its own
  // spelling and value. The bare "/" adds no switch, which leaves 2.
  const TParamEval paramEval = Parsed({"/b=1", "/A", "/", "/B=2"});
  ASSERT_EQ(paramEval.SwitchParamCount(), 2);
  EXPECT_EQ(paramEval.GetSwitchParam(0), "B");
  EXPECT_EQ(paramEval.GetSwitchParam(1), "A");
  EXPECT_EQ(paramEval.GetSwitchParamValue("b"), "2");
  // The lookup ignores case and gives -1 for a name that is absent.
  EXPECT_EQ(paramEval.IndexOfSwitch("a"), 1);
  EXPECT_EQ(paramEval.IndexOfSwitch("c"), -1);
}

TEST(ParamEval, ParsingAgainReplacesBothLists) {
  TParamEval paramEval = Parsed({"old", "/old"});
  // The second parse empties the plain parameters and replaces the switches rather than adding to
  // them.
  paramEval.ParseCommandLine({"/new"});
  EXPECT_EQ(paramEval.StdParamCount(), 0);
  ASSERT_EQ(paramEval.SwitchParamCount(), 1);
  EXPECT_EQ(paramEval.GetSwitchParam(0), "new");
}

TEST(ParamEval, NamesAndValuesAreReadTrimmedAndTheValueRunsToTheEnd) {
  // The whole argument is trimmed, then the name after the slash. The value is everything after
  // the first '=', trimmed, so it keeps its own '='. An absent switch and an empty value both read
  // as "".
  const TParamEval paramEval = Parsed({"  / name =  a=b  ", "/empty="});
  EXPECT_EQ(paramEval.GetSwitchParam(0), "name");
  EXPECT_EQ(paramEval.GetSwitchParamValue("NAME"), "a=b");
  EXPECT_EQ(paramEval.GetSwitchParamValue("empty"), "");
  EXPECT_EQ(paramEval.GetSwitchParamValue("absent"), "");
}

TEST(ParamEval, ASwitchValueKeepsItsFirst255Characters) {
  std::string longValue;
  // The limit counts code points, not bytes. 255 two-byte characters are 510 bytes, and the cut
  // falls on a character boundary.
  for (int i = 0; i < 300; ++i) longValue += "\xC3\xA9";  // é, two bytes each
  const TParamEval paramEval = Parsed({"/x=" + longValue});
  const std::string value = paramEval.GetSwitchParamValue("x");
  EXPECT_EQ(CodePointCount(value), 255u);
  EXPECT_EQ(value, longValue.substr(0, 2 * 255));
}

TEST(ParamEval, FindSwitchAndFindBinarySwitch) {
  struct Case {
    std::vector<std::string> arguments;
    bool found;
    std::string value;
    bool binary;
  };
  // FindSwitch overwrites the "stale" value with "" even when it finds nothing. A binary switch is
  // true for a bare switch, an empty value or "true" in any case after trimming; "no" and "1" are
  // false.
  const Case cases[] = {
      {{"/x"}, true, "", true},          {{"/x="}, true, "", true},
      {{"/X=TRUE"}, true, "TRUE", true}, {{"/x= True"}, true, "True", true},
      {{"/x=no"}, true, "no", false},    {{"/x=1"}, true, "1", false},
      {{"/y=true"}, false, "", false},   {{}, false, "", false},
  };
  for (const Case& c : cases) {
    const TParamEval paramEval = Parsed(c.arguments);
    std::string value = "stale";
    EXPECT_EQ(paramEval.FindSwitch("x", value), c.found) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(value, c.value) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(paramEval.FindBinarySwitch("x"), c.binary) << ::testing::PrintToString(c.arguments);
  }
}

TEST(CommandLineSettings, FollowTheParametersAndSwitches) {
  struct Case {
    std::vector<std::string> arguments;
    std::string configFilePath;
    bool autoProcess;
    std::uint16_t delay;
  };
  // Any delay switch turns on auto processing. A bare, empty or non-whole value ("x", "1.5") gives
  // 10. Numbers are clamped to 0..65535, and the last one given wins. "@" alone names no file and
  // does not clear an earlier path. "/automatic" is not "/auto".
  const Case cases[] = {
      {{}, "", false, 0},
      {{"/AUTO"}, "", true, 0},
      {{"/autoexit"}, "", true, 0},
      {{" /auto "}, "", true, 0},
      {{"/delay"}, "", true, 10},
      {{"/delay="}, "", true, 10},
      {{"/delay=-5"}, "", true, 0},
      {{"/delay=x"}, "", true, 10},
      {{"/delay=1.5"}, "", true, 10},
      {{"/delay= 12"}, "", true, 12},
      {{"/delay=3", "/delay=7"}, "", true, 7},
      {{"/auto", "/delay=4"}, "", true, 4},
      {{"/DELAY=0"}, "", true, 0},
      {{"/delay=65535"}, "", true, 65535},
      {{"/delay=65536"}, "", true, 65535},
      {{"/delay=99999999999"}, "", true, 65535},
      {{"/delay=-99999999999"}, "", true, 0},
      {{"@"}, "", false, 0},
      {{"@C:\\cfg\\sites.xml"}, "C:\\cfg\\sites.xml", false, 0},
      {{"@first.xml", "@second.xml"}, "second.xml", false, 0},
      {{"@first.xml", "@"}, "first.xml", false, 0},
      {{"@sites.xml", "/auto"}, "sites.xml", true, 0},
      {{"/"}, "", false, 0},
      {{"plain", "/unknown=5", "/automatic"}, "", false, 0},
  };
  for (const Case& c : cases) {
    const CommandLineSettings settings = GetCommandLineSettings(Parsed(c.arguments));
    const std::string label = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(settings.ConfigFilePath, c.configFilePath) << label;
    EXPECT_EQ(settings.AutoProcess, c.autoProcess) << label;
    EXPECT_EQ(settings.Delay, c.delay) << label;
  }
}

TEST(CommandLineSettings, WaitIsReadLikeTheDelayWithTenMinutesByDefault) {
  struct Case {
    std::vector<std::string> arguments;
    std::uint16_t wait;
    bool autoProcess;
  };
  // The wait defaults to 600 seconds on absent, bare, empty or non-numeric values. It is clamped
  // like the delay and, unlike the delay, does not turn on auto processing.
  const Case cases[] = {
      {{}, 600, false},
      {{"/wait"}, 600, false},
      {{"/WAIT="}, 600, false},
      {{"/wait=x"}, 600, false},
      {{"/wait=0"}, 0, false},
      {{"/wait=1"}, 1, false},
      {{"/wait=-3"}, 0, false},
      {{"/wait=65536"}, 65535, false},
      {{"/wait=5", "/wait=9"}, 9, false},
      {{"/auto", "/wait=2"}, 2, true},
  };
  for (const Case& c : cases) {
    const CommandLineSettings settings = GetCommandLineSettings(Parsed(c.arguments));
    const std::string label = ::testing::PrintToString(c.arguments);
    EXPECT_EQ(settings.Wait, c.wait) << label;
    EXPECT_EQ(settings.AutoProcess, c.autoProcess) << label;
  }
}

// The version the program shows is the project's version as the build names it: whole
// with the build number, the first three parts without.
// The GNU-style options act as their "/" forms; of both forms the last one counts.
// "--delay 5" is "--delay" (the default 10 seconds) and an ignored parameter "5".
TEST(CommandLineSettings, GnuStyleOptionsActAsTheirSwitches) {
  struct Case {
    std::vector<std::string> arguments;
    bool autoProcess;
    std::uint16_t delay;
    std::uint16_t wait;
    std::string report;
  };
  const std::uint16_t waitByDefault = CommandLineSettings::DefaultWaitSeconds;
  // "--Auto", a single dash and "--delay5" match no option and change nothing. "--delay 5" leaves
  // "5" unused.
  const Case cases[] = {
      {{"--auto"}, true, 0, waitByDefault, ""},
      {{"--autoexit"}, true, 0, waitByDefault, ""},
      {{"--delay"}, true, 10, waitByDefault, ""},
      {{"--delay=3"}, true, 3, waitByDefault, ""},
      {{"--delay", "5"}, true, 10, waitByDefault, ""},
      {{"--wait=7"}, false, 0, 7, ""},
      {{"--report=run.json"}, false, 0, waitByDefault, "run.json"},
      {{"/delay=3", "--delay=7"}, true, 7, waitByDefault, ""},
      {{"--delay=7", "/delay=3"}, true, 3, waitByDefault, ""},
      {{"/report=a.json", "--report=b.json"}, false, 0, waitByDefault, "b.json"},
      {{"--wait=5", "/WAIT=0"}, false, 0, 0, ""},
      {{"--Auto", "--unknown", "--delay5", "-delay"}, false, 0, waitByDefault, ""},
  };
  for (const Case& c : cases) {
    // Labels each failure with its first one or two arguments.
    SCOPED_TRACE(c.arguments.front() + (c.arguments.size() > 1 ? " " + c.arguments[1] : ""));
    const CommandLineSettings settings = GetCommandLineSettings(Parsed(c.arguments));
    EXPECT_EQ(settings.AutoProcess, c.autoProcess);
    EXPECT_EQ(settings.Delay, c.delay);
    EXPECT_EQ(settings.Wait, c.wait);
    EXPECT_EQ(settings.ReportPath, c.report);
  }
  // "--nogui" is read as the switch "nogui", not left as a plain parameter.
  const TParamEval noWindow = Parsed({"--nogui"});
  EXPECT_TRUE(noWindow.FindBinarySwitch("nogui"));
  EXPECT_EQ(noWindow.StdParamCount(), 0);
}

// A report's path is never cut, unlike other switch values: a shorter path would name
// another file.
TEST(CommandLineSettings, TheReportPathIsKeptWhole) {
  // At 305 characters, this path is longer than the 255 kept for other switch values.
  const std::string path = std::string(300, 'r') + ".json";
  EXPECT_EQ(GetCommandLineSettings(Parsed({"/report=" + path})).ReportPath, path);
  EXPECT_EQ(GetCommandLineSettings(Parsed({"--report=" + path})).ReportPath, path);
}

TEST(Version, TextIsTheProjectVersionOfTheBuild) {
  const std::string projectVersion = FALDINE_PROJECT_VERSION;
  EXPECT_EQ(GetVersionText(true), projectVersion);
  // Without the build number, the text drops everything from the last '.', leaving the first three
  // parts of a four-part version.
  EXPECT_EQ(GetVersionText(false), projectVersion.substr(0, projectVersion.rfind('.')));
}

TEST(Version, OnlyADebugBuildIsFlagged) {
  FileVersionRec version;
  // ReadFileVersion fails when the version cannot be read. Only Debug follows the build type,
  // through NDEBUG.
  ASSERT_TRUE(ReadFileVersion(version));
#ifdef NDEBUG
  EXPECT_FALSE(version.Debug);
#else
  EXPECT_TRUE(version.Debug);
#endif
  EXPECT_FALSE(version.PreRelease || version.Patched || version.PrivateBuild ||
               version.SpecialBuild);
}

}  // namespace

}  // namespace faldine
