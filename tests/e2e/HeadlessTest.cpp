// The built program, run without a window on fixture sites: every file in the run's
// directory afterwards is compared byte for byte with the golden files, and so are
// standard output and the exit status.
//
// A build without Qt (FALDINE_WITH_QT=0) has neither the settings store nor the window:
// the runs that need one of them are left out there, and the program's answer to them
// is tested instead. The Windows build (FALDINE_WITH_REGISTRY=1) keeps its sites in the
// registry, which holds the user's own: no test runs on them.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <map>

#include "PlatformTestSupport.h"
#include "TestFiles.h"
#include "files/FileAccess.h"

namespace faldine {

namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int ExitStatus = -1;
  std::string Out;
  std::string Err;
};

#if !FALDINE_WITH_QT
// What a run without @CONFIG says in a build without a settings store.
const std::string kNoSettingsStore =
    "faldine: this build has no settings store; name a site configuration file with @CONFIG\n";
#endif

// The bytes the file `path` holds so far; none while it does not exist yet.
std::string BytesSoFar(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Sends `child` Ctrl-C as soon as its standard error, which it writes to `errorFile`,
// holds `text`. Its exit status when it ended before; nothing once it got Ctrl-C.
std::optional<int> InterruptOnceWritten(ChildProgram& child, const fs::path& errorFile,
                                        const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + kHangTimeout;
  while (BytesSoFar(errorFile).find(text) == std::string::npos) {
    // The wait for its end is the interval between two looks.
    const std::optional<int> ended = child.WaitForExit(std::chrono::milliseconds(10));
    if (ended) return ended;
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << "the program did not write \"" << text << "\" within "
                    << kHangTimeout.count() << " minutes";
      break;
    }
  }
  child.Interrupt();
  return std::nullopt;
}

// Runs the program in `directory` with `arguments`. The environment is this process's
// without a display and with XDG_CONFIG_HOME = directory/config, plus `environment`.
// With `interruptOnError` the program gets Ctrl-C once it has written that text on its
// standard error. `program` is the program file run. Standard output goes to
// `standardOutput` when it is given (and Out stays empty). Otherwise standard output and
// error are kept in the directory while it runs, in files named with `outputTag`, so that
// runs in one directory at once keep theirs apart.
ProgramRun RunProgram(const fs::path& directory, const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& environment = {},
                      const std::string& interruptOnError = "",
                      const char* program = FALDINE_PROGRAM, const fs::path& standardOutput = {},
                      const std::string& outputTag = "") {
  ProgramLaunch launch;
  launch.Program = program;
  launch.Arguments = arguments;
  launch.WorkingDirectory = directory.string();
  launch.RemovedVariables = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "FALDINE_CODEPAGE"};
  launch.Variables = environment;
  launch.Variables.try_emplace("XDG_CONFIG_HOME", (directory / "config").string());
  launch.StandardOutput =
      (standardOutput.empty() ? directory / (".stdout" + outputTag) : standardOutput).string();
  launch.StandardError = (directory / (".stderr" + outputTag)).string();

  ChildProgram child(launch);
  std::optional<int> exitStatus;
  if (!interruptOnError.empty()) {
    exitStatus = InterruptOnceWritten(child, launch.StandardError, interruptOnError);
  }
  if (!exitStatus) exitStatus = child.WaitForExit(kHangTimeout);
  if (!exitStatus) {
    ADD_FAILURE() << "the program did not end within " << kHangTimeout.count() << " minutes";
    child.Kill();
  }
  ProgramRun run;
  run.ExitStatus = exitStatus.value_or(-1);
  if (standardOutput.empty()) {
    run.Out = ReadBytes(launch.StandardOutput);
    fs::remove(launch.StandardOutput);
  }
  run.Err = ReadBytes(launch.StandardError);
  fs::remove(launch.StandardError);
  return run;
}

// Every regular file below `root`, by relative path, with its content.
std::map<std::string, std::string> FilesBelow(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) {
      files[fs::relative(entry.path(), root).string()] = ReadBytes(entry.path());
    }
  }
  return files;
}

// Every golden file below `golden` was written with the same bytes.
void ExpectGoldenFiles(const std::map<std::string, std::string>& written, const fs::path& golden) {
  for (const auto& [path, content] : FilesBelow(golden)) {
    const auto found = written.find(path);
    if (found == written.end()) {
      ADD_FAILURE() << "not written: " << path;
    } else {
      EXPECT_EQ(found->second, content) << path;
    }
  }
}

// `dir` / `relative` ("data/missing.xml"), spelled with the platform's separators as
// the program writes the paths it names.
std::string PathIn(const fs::path& dir, std::string_view relative) {
  return (dir / fs::path(relative).make_preferred()).string();
}

// `text` with each "DIR" and the path after it up to a colon, blank or line end
// ("DIR/data/missing.xml") replaced by that path in the directory the program ran in.
std::string InDirectory(std::string text, const fs::path& dir) {
  for (std::size_t at; (at = text.find("DIR")) != std::string::npos;) {
    const std::size_t end = text.find_first_of(": \n", at);
    const std::string relative = text.substr(at + 3, end - at - 3);
    text.replace(at, end - at, relative.empty() ? dir.string() : PathIn(dir, relative.substr(1)));
  }
  return text;
}

// `text` as a JSON string holds it, without the quotes.
std::string JsonEscaped(std::string_view text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '\\' || c == '"') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

// The diagnostic lines of the "configuration-file" fixture's failing sites, run in `dir`.
std::string ConfigurationFileDiagnostics(const fs::path& dir) {
  return "faldine: site 14: load: " + PathIn(dir, "data/broken.xml") +
         ": line 3, column 1: no element found\n"
         "faldine: site 16: data file: " +
         PathIn(dir, "data/missing.xml") + ": No such file or directory\n";
}

// A copy of the fixture case's input folder to run the program in.
class E2ECase {
 public:
  explicit E2ECase(const std::string& name) : FFixture(TestDataFile("e2e/" + name)) {
    fs::copy(FFixture / "input", FDir.Path(), fs::copy_options::recursive);
  }
  const fs::path& Path() const { return FDir.Path(); }
  ProgramRun Run(const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment = {},
                 const std::string& interruptOnError = "") const {
    return RunProgram(FDir.Path(), arguments, environment, interruptOnError);
  }
  // Compares the run's directory and standard output with the golden files.
  void ExpectGolden(const ProgramRun& run) const {
    EXPECT_EQ(run.Out, ReadBytes(FFixture / "stdout.txt"));
    ExpectGoldenDirectory();
  }
  // Compares the run's directory with the golden files.
  void ExpectGoldenDirectory() const {
    const auto actual = FilesBelow(FDir.Path());
    ExpectGoldenFiles(actual, FFixture / "expected");
    const auto expected = FilesBelow(FFixture / "expected");
    for (const auto& [path, content] : actual) {
      EXPECT_TRUE(expected.count(path)) << "written but not expected: " << path;
    }
  }

 private:
  TempDir FDir;
  fs::path FFixture;
};

// The bundled example site in a fresh directory, its settings store in place as the
// README shows it.
class ExampleSite {
 public:
  ExampleSite() {
    fs::copy(FALDINE_EXAMPLES_DIR, FDir.Path(), fs::copy_options::recursive);
    fs::create_directories(FDir.Path() / "config" / "Vantrel");
    fs::copy_file(FDir.Path() / "faldine.conf",
                  FDir.Path() / "config" / "Vantrel" / "faldine.conf");
  }
  ProgramRun Run(const std::string& locale, const std::vector<std::string>& more = {},
                 const std::string& outputTag = "") const {
    std::vector<std::string> arguments{"/nogui"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunProgram(FDir.Path(), arguments, {{"LC_ALL", locale}}, "", FALDINE_PROGRAM, {},
                      outputTag);
  }
  // An automatic run in the window, on a platform that needs no display.
  ProgramRun RunInWindow(const std::vector<std::string>& more = {}) const {
    std::vector<std::string> arguments{"/auto"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return RunProgram(FDir.Path(), arguments, {{"QT_QPA_PLATFORM", "offscreen"}});
  }
  const fs::path& Path() const { return FDir.Path(); }
  std::map<std::string, std::string> Files() const { return FilesBelow(FDir.Path()); }

 private:
  TempDir FDir;
};

// Up to the #endif: runs on the settings store's sites, or in the window (with Qt only).
#if FALDINE_WITH_QT
// Both sites write their schedule files into their own directories and append their
// interface files to the first site's, in site order; then both data files lose their
// employee export.
TEST(Headless, ExampleSiteWritesItsFiles) {
  const ExampleSite site;
  const ProgramRun result = site.Run("C");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Err, "");
  const auto written = site.Files();
  ExpectGoldenFiles(written, TestDataFile("e2e/example-site/expected"));
  for (const char* dataFile : {"QOR/HarbourXMLOut.xml", "QOR/HarbourXMLIn.xml"}) {
    EXPECT_EQ(written.at(dataFile).find("<employeeexport"), std::string::npos) << dataFile;
  }
  // The second site's data file holds no previous week.
  EXPECT_EQ(written.count("out/14/Schedule.Prv"), 0u);
  for (const char* interfaceFile : {"SCDHRS-C.TMP", "PROJ.DTX"}) {
    EXPECT_EQ(written.count(std::string("out/14/") + interfaceFile), 0u) << interfaceFile;
  }
}

// While another run holds a directory of the sites, a run waits for it as long as /wait
// says, then ends with exit status 4 having touched nothing; the window's automatic run
// ends the same way.
TEST(Headless, ARunThatFindsItsFilesBusyTouchesNothing) {
  const ExampleSite site;
  auto before = site.Files();
  const std::string busy = (site.Path() / "QOR").string();  // the data files' directory
  HeldDirectoryLock otherRun(busy);
  ASSERT_TRUE(otherRun.IsHeld());

  const ProgramRun waited = site.Run("C", {"/wait=1", "/report=run.json"});
  EXPECT_EQ(waited.ExitStatus, 4);
  const std::string lockLine =
      ": lock: " + busy + ": another run kept it busy; nothing was processed\n";
  EXPECT_EQ(waited.Err, "Waiting for another run to finish with " + busy + "\nfaldine: site 12" +
                            lockLine + "faldine: site 14" + lockLine);
  // The report gives each site its lock line, as standard error does.
  const std::string report = ReadBytes(site.Path() / "run.json");
  for (const char* name : {"12", "14"}) {
    const std::string line = "faldine: site " + std::string(name) + lockLine;
    EXPECT_NE(report.find("[\n        \"" + JsonEscaped(line.substr(0, line.size() - 1)) + "\"\n"),
              std::string::npos)
        << report;
  }
  fs::remove(site.Path() / "run.json");
  EXPECT_EQ(waited.Out, "Waiting for another run to finish with " + busy + "\nAnother run kept " +
                            busy +
                            " busy: nothing was processed\n"
                            "Processing stopped: another run is using the same files.\n");
  EXPECT_TRUE(site.Files() == before);
  EXPECT_EQ(site.RunInWindow({"/wait=0"}).ExitStatus, 4);
  otherRun.Release();
  auto after = site.Files();
  after.erase("config/Vantrel/faldine.conf");  // the window keeps its size there
  before.erase("config/Vantrel/faldine.conf");
  EXPECT_TRUE(after == before);
}

// Two runs started at once over the same sites: one waits for the other, and together
// they leave what one run leaves; no line is written twice.
TEST(Headless, TwoRunsAtOnceWriteEveryFileOnce) {
  const ExampleSite site;
  auto first = std::async(std::launch::async, [&] { return site.Run("C", {}, "first"); });
  auto second = std::async(std::launch::async, [&] { return site.Run("C", {}, "second"); });
  EXPECT_EQ(first.get().ExitStatus, 0);
  EXPECT_EQ(second.get().ExitStatus, 0);
  ExpectGoldenFiles(site.Files(), TestDataFile("e2e/example-site/expected"));
}

// Under a locale with a decimal comma only the regional decimals of the schedule files
// change (the employee lines, the managers and statistics reports and the unit hours):
// every other file is the same as under "C".
TEST(Headless, DecimalCommaLocaleChangesOnlyTheRegionalFields) {
  const ExampleSite pointSite;
  pointSite.Run("C");
  const ExampleSite commaSite;
  const ProgramRun result = commaSite.Run("de_DE.UTF-8");
  EXPECT_EQ(result.Err, "");
  const fs::path golden = TestDataFile("e2e/example-site/decimal-comma");
  const auto written = commaSite.Files();
  ExpectGoldenFiles(written, golden);
  const auto goldenFiles = FilesBelow(golden);
  const auto underC = pointSite.Files();
  EXPECT_EQ(written.size(), underC.size());
  for (const auto& [path, content] : underC) {
    if (goldenFiles.count(path) != 0) continue;
    const auto found = written.find(path);
    EXPECT_TRUE(found != written.end() && found->second == content) << path;
  }
}

TEST(Headless, SettingsStoreSitesWriteTheirShiftLists) {
  // The store was written by hand, with the site list unquoted: Sites=12,14.
  const E2ECase run("settings-store");
  const ProgramRun result = run.Run({"/nogui"});
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  run.ExpectGolden(result);
}

TEST(Headless, RefusedStoreValueIsReportedAndTicksNothing) {
  const E2ECase run("settings-store");
  const fs::path store = run.Path() / "config" / "Vantrel" / "faldine.conf";
  std::string content = ReadBytes(store);
  const std::string tickedFor14 = "out/14\nShiftsCheckBoxCFG.Checked=true";
  ASSERT_NE(content.find(tickedFor14), std::string::npos);
  content.replace(content.find(tickedFor14), tickedFor14.size(),
                  "out/14\nShiftsCheckBoxCFG.Checked=no");
  WriteBytes(store, content);
  fs::create_directories(run.Path() / "out" / "14");
  WriteBytes(run.Path() / "out" / "14" / "Shifts.Txt", "the user's own file\r\n");

  const ProgramRun result = run.Run({"/nogui"});
  EXPECT_EQ(result.ExitStatus, 0);  // site 14 has no output option now
  EXPECT_EQ(result.Err,
            "Site \"14\": ShiftsCheckBoxCFG.Checked=no is neither true nor false: the option "
            "stays off. Write true or false.\n");
  EXPECT_EQ(ReadBytes(run.Path() / "out" / "14" / "Shifts.Txt"), "the user's own file\r\n");
  EXPECT_NE(result.Out.find("14: No output option specified."), std::string::npos) << result.Out;
}

// A settings store that cannot be read is reported and never written; nothing runs, with
// or without a window.
TEST(Headless, UnreadableSettingsStore) {
  struct Case {
    std::string name;
    void (*spoil)(const fs::path& store);
    std::string cause;
  };
  const Case cases[] = {
      {"a section heading without its closing bracket",
       [](const fs::path& store) {
         std::string content = ReadBytes(store);
         content.replace(content.find("[14]"), 4, "[14");
         WriteBytes(store, content);
       },
       "not in the settings file format"},
      {"a directory in the file's place",
       [](const fs::path& store) {
         fs::remove(store);
         fs::create_directory(store);
       },
       "Is a directory"},
  };
  const std::map<std::string, std::vector<std::string>> ways = {{"without a window", {"/nogui"}},
                                                                {"in the window", {"/auto"}}};
  for (const Case& c : cases) {
    for (const auto& [way, arguments] : ways) {
      SCOPED_TRACE(c.name + ", " + way);
      const E2ECase run("settings-store");
      const fs::path store = run.Path() / "config" / "Vantrel" / "faldine.conf";
      c.spoil(store);
      const auto before = FilesBelow(run.Path());
      const ProgramRun result = run.Run(arguments, {{"QT_QPA_PLATFORM", "offscreen"}});
      EXPECT_EQ(result.ExitStatus, 2);
      const std::string message =
          "Unable to read the settings store " + store.string() + ": " + c.cause + "\n";
      EXPECT_NE(result.Err.find(message), std::string::npos) << result.Err;
      EXPECT_EQ(result.Out, "");
      EXPECT_TRUE(FilesBelow(run.Path()) == before) << "files touched";
      EXPECT_TRUE(fs::is_directory(store) == (c.cause == "Is a directory"));
    }
  }
}

// A store that cannot be written is reported where the automatic run's operator looks:
// on standard error, never in a box that waits for a click.
TEST(Headless, SettingsStoreThatCannotBeWrittenInTheWindow) {
  const TempDir dir;
  fs::create_directory(dir.Path() / "config");
  WriteBytes(dir.Path() / "config" / "Vantrel", "a file where the store's folder belongs");
  const ProgramRun result = RunProgram(dir.Path(), {"/auto"}, {{"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(result.ExitStatus, 1);  // no site is defined
  const std::string store = (dir.Path() / "config" / "Vantrel" / "faldine.conf").string();
  EXPECT_NE(result.Err.find("Unable to write the settings store " + store + ": Not a directory"),
            std::string::npos)
      << result.Err;
}
#endif  // FALDINE_WITH_QT

TEST(Headless, ConfigurationFileSitesAndTheirFailures) {
  // Older element names: the file is rewritten with the current ones when loaded.
  const E2ECase run("configuration-file");
  const ProgramRun result = run.Run({"@sites.xml", "/nogui"});
  EXPECT_EQ(result.ExitStatus, 1);
  EXPECT_EQ(result.Err, ConfigurationFileDiagnostics(run.Path()));
  run.ExpectGolden(result);
}

// The file uses older names and cannot be rewritten: the failure is reported, and the
// run goes on with what was read, with the same exit status.
TEST(Headless, ConfigurationFileThatCannotBeUpdated) {
  std::map<std::string, std::vector<std::string>> ways = {
      {"without a window", {"/nogui", "@sites.xml"}}};
  if (FALDINE_WITH_QT) ways["in the window"] = {"/auto", "@sites.xml"};
  for (const auto& [way, arguments] : ways) {
    SCOPED_TRACE(way);
    const E2ECase run("configuration-file");
    const fs::path file = run.Path() / "sites.xml";
    const std::string content = ReadBytes(file);
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProgramRun result = run.Run(arguments, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(result.ExitStatus, 1);  // the fixture's failing site
    const std::string message = "Unable to update the site configuration file sites.xml: ";
    const std::size_t found = result.Err.find(message);
    ASSERT_NE(found, std::string::npos) << result.Err;
    EXPECT_NE(result.Err[found + message.size()], '\n') << "a cause follows";
    EXPECT_EQ(ReadBytes(file), content);
  }
}

// A data file's bytes and its identity: a save gives it a new inode, a write in place a
// new size or modification time.
struct DataFileVersion {
  std::string Bytes;
  FileIdentity Identity;
};

DataFileVersion VersionOf(const fs::path& file) {
  const std::optional<FileStatus> status = StatusOf(file.string(), Links::Followed);
  if (!status) ADD_FAILURE() << "cannot look at " << file;
  return {ReadBytes(file), status ? status->Identity : FileIdentity{}};
}

// A run started when a data file changes (the path unit faldine-watch@.path) must not
// start itself again and again. The first run on the example's sites saves both data
// files (the one in the import form in the export form, both without their employee
// export); the run that this save starts finds nothing to save and leaves both as they
// are, byte for byte, inode and modification time, so no further change is seen.
TEST(Headless, ARunStartedByItsOwnSaveLeavesTheDataFilesAsTheyAre) {
  const TempDir dir;
  fs::copy(FALDINE_EXAMPLES_DIR, dir.Path(), fs::copy_options::recursive);
  const std::vector<fs::path> dataFiles = {dir.Path() / "QOR" / "HarbourXMLIn.xml",
                                           dir.Path() / "QOR" / "HarbourXMLOut.xml"};
  std::vector<std::string> original;
  for (const fs::path& file : dataFiles) original.push_back(ReadBytes(file));

  const ProgramRun first = RunProgram(dir.Path(), {"/nogui", "@sites.xml"});
  ASSERT_EQ(first.ExitStatus, 0) << first.Err;
  std::vector<DataFileVersion> saved;
  for (std::size_t i = 0; i < dataFiles.size(); ++i) {
    saved.push_back(VersionOf(dataFiles[i]));
    ASSERT_NE(saved[i].Bytes, original[i]) << "the first run saves " << dataFiles[i];
  }

  const ProgramRun second = RunProgram(dir.Path(), {"/nogui", "@sites.xml"});
  EXPECT_EQ(second.ExitStatus, 0) << second.Err;
  for (std::size_t i = 0; i < dataFiles.size(); ++i) {
    const DataFileVersion now = VersionOf(dataFiles[i]);
    EXPECT_EQ(now.Bytes, saved[i].Bytes) << dataFiles[i];
    EXPECT_TRUE(now.Identity == saved[i].Identity) << "saved again: " << dataFiles[i];
  }
}

TEST(Headless, AutomaticModeWithoutADisplayRunsWithoutWindow) {
  const E2ECase run("configuration-file");
  const ProgramRun result = run.Run({"/AUTO", "@sites.xml"});
  EXPECT_EQ(result.ExitStatus, 1);
  run.ExpectGolden(result);
}

TEST(Headless, ConfigurationThatCannotBeLoaded) {
  const E2ECase run("unloadable-configuration");
  // A FIFO would wait for a writer, where the platform has FIFOs.
  const bool withFifo = !MissingFeature(PlatformFeature::SpecialFiles);
  if (withFifo) {
    ASSERT_TRUE(MakeFifo((run.Path() / "fifo.xml").string()));
  }
  fs::create_directory(run.Path() / "directory.xml");
  WriteBytes(run.Path() / "huge.xml", "");
  // Sparse: 100 GiB; where the C runtime cannot make a file that large (Windows'), just
  // over the limit of 64 MiB.
  std::error_code tooLarge;
  fs::resize_file(run.Path() / "huge.xml", std::uintmax_t{100} << 30, tooLarge);
  if (tooLarge) fs::resize_file(run.Path() / "huge.xml", (std::uintmax_t{64} << 20) + 1);
  const std::string noSites = "Completed export processing\nProcessing. Done.\n";
  struct Case {
    std::string file;
    std::string out;  // the sites read before the failure are still processed
    std::string reason;
  };
  const Case cases[] = {
      {"missing.xml", noSites, "No such file or directory"},
      {"not-xml.xml", noSites, "line 1, column 1: syntax error"},
      {"fifo.xml", noSites, "not a regular file"},
      {"directory.xml", noSites, "not a regular file"},
      {"huge.xml", noSites, "larger than 64 MiB"},
      {"bad-value.xml", ReadBytes(TestDataFile("e2e/unloadable-configuration/stdout.txt")),
       "a value element holds child elements"},
  };
  for (const Case& c : cases) {
    if (c.file == "fifo.xml" && !withFifo) continue;
    const ProgramRun result = run.Run({"/nogui", "@" + c.file});
    EXPECT_EQ(result.ExitStatus, 2) << c.file << "\n" << result.Err;
    EXPECT_EQ(result.Out, c.out) << c.file;
    EXPECT_EQ(
        result.Err.rfind("Unable to load configuration from path \"" + c.file +
                             "\"\nfaldine: " + PathIn(run.Path(), c.file) + ": " + c.reason + "\n",
                         0),
        0u)
        << result.Err;
  }
}

// A site configuration file of one department, 12, with the schedule files set and the
// given data file and destination, and `more` inside its Tamsel group.
std::string OneSiteConfiguration(const std::string& dataFile, const std::string& destination,
                                 const std::string& more = "") {
  return "<?xml version=\"1.0\"?>\n<QORRestaurantInfo><RestaurantDepts><RestaurantDept>"
         "<DeptID>12</DeptID><Name>Kitchen</Name><Brevane/><Tamsel>"
         "<ScheduleOutCheck>True</ScheduleOutCheck>"
         "<DestinationDirectoryText>" +
         destination + "</DestinationDirectoryText><XMLDataEdit>" + dataFile + "</XMLDataEdit>" +
         more + "</Tamsel></RestaurantDept></RestaurantDepts></QORRestaurantInfo>\n";
}

// Each kind of failure of a site gives one line on standard error, naming the absolute
// path and the cause; a failed "Schedule.Prv" is told as not counted and leaves the exit
// status alone. The log on standard output stays as it was.
TEST(Headless, DiagnosticsNameWhatFailedWhereAndWhy) {
  struct Case {
    const char* kind;
    std::string dataFile;
    std::string destination;
    const char* directoryInTheWay;  // an output file's place taken by a directory
    int status;
    std::string err;  // "DIR" stands for the directory the program runs in
  };
  const Case cases[] = {
      {"no data file", "data/missing.xml", "out", nullptr, 1,
       "faldine: site 12: data file: DIR/data/missing.xml: No such file or directory\n"},
      {"no destination", "data/harbour.xml", "", nullptr, 1,
       "faldine: site 12: destination: no destination directory is set\n"},
      {"unwritable destination", "data/harbour.xml", "data/harbour.xml/out", nullptr, 1,
       "faldine: site 12: destination: DIR/data/harbour.xml/out: Not a directory\n"},
      {"load failure", "data/broken.xml", "out", nullptr, 1,
       "faldine: site 12: load: DIR/data/broken.xml: line 3, column 1: no element found\n"},
      {"writer failure", "data/harbour.xml", "out", "out/Schedule.Out", 1,
       "faldine: site 12: Schedule.Out: DIR/out/Schedule.Out: Not a regular file (directory)\n"},
      {"previous week", "data/harbour.xml", "out", "out/Schedule.Prv", 0,
       "faldine: site 12: Schedule.Prv: DIR/out/Schedule.Prv: Not a regular file (directory) (not "
       "counted)\n"},
      {"no failure", "data/harbour.xml", "out", nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const E2ECase run("configuration-file");
    fs::copy_file(fs::path(FALDINE_EXAMPLES_DIR) / "QOR/HarbourXMLOut.xml",
                  run.Path() / "data/harbour.xml");
    WriteBytes(run.Path() / "one.xml", OneSiteConfiguration(c.dataFile, c.destination));
    if (c.directoryInTheWay != nullptr) fs::create_directories(run.Path() / c.directoryInTheWay);
    const ProgramRun result = run.Run({"/nogui", "@one.xml"});
    EXPECT_EQ(result.ExitStatus, c.status);
    EXPECT_EQ(result.Err, InDirectory(c.err, run.Path()));
    EXPECT_EQ(result.Out.find("faldine:"), std::string::npos) << "the log stays as it was";
  }
}

// Elements of a department or its Tamsel group that the program does not know are
// warned of, once per name; the older names it reads are not.
TEST(Headless, UnknownElementsOfTheSiteConfigurationAreWarnedOf) {
  const E2ECase run("configuration-file");
  std::string configuration =
      OneSiteConfiguration("data/missing.xml", "out", "<XmlDataEdit/><Colour/><Colour/>");
  configuration.replace(configuration.find("<Brevane/>"), 10, "<brevane/><Owner/>");
  WriteBytes(run.Path() / "one.xml", configuration);
  const ProgramRun result = run.Run({"/nogui", "@one.xml"});
  EXPECT_EQ(result.ExitStatus, 1);
  const std::string where = "faldine: warning: " + (run.Path() / "one.xml").string();
  EXPECT_EQ(result.Err,
            where + ": department \"12\": unknown element \"Owner\"\n" + where +
                ": department \"12\", Tamsel: unknown element \"Colour\"\n" +
                "faldine: site 12: data file: " + PathIn(run.Path(), "data/missing.xml") +
                ": No such file or directory\n");
}

// The run report names each site with its diagnostic lines; a report that cannot be
// written is said on standard error and turns a successful run's status into 1, a
// failed run's status stays.
TEST(Headless, RunReportAndAReportThatCannotBeWritten) {
  const E2ECase run("configuration-file");
  const ProgramRun reported = run.Run({"/nogui", "@sites.xml", "/report=run.json"});
  EXPECT_EQ(reported.ExitStatus, 1);
  const std::string report = ReadBytes(run.Path() / "run.json");
  EXPECT_NE(report.find("\"exit_status\": 1"), std::string::npos) << report;
  EXPECT_NE(report.find("\"status\": \"Unable to load XML data\""), std::string::npos) << report;
  EXPECT_NE(report.find(JsonEscaped("faldine: site 16: data file: " +
                                    PathIn(run.Path(), "data/missing.xml"))),
            std::string::npos)
      << report;

  // A site that succeeds, and the fixture's, which fail.
  for (const auto& [configuration, status] : {std::pair{"@one.xml", 1}, {"@sites.xml", 1}}) {
    SCOPED_TRACE(configuration);
    const E2ECase unreported("configuration-file");
    fs::copy_file(fs::path(FALDINE_EXAMPLES_DIR) / "QOR/HarbourXMLOut.xml",
                  unreported.Path() / "data/harbour.xml");
    WriteBytes(unreported.Path() / "one.xml", OneSiteConfiguration("data/harbour.xml", "out"));
    EXPECT_EQ(unreported.Run({"/nogui", "@one.xml"}).ExitStatus, 0) << "without a report";
    const ProgramRun result =
        unreported.Run({"/nogui", configuration, "--report=missing/run.json"});
    EXPECT_EQ(result.ExitStatus, status);
    EXPECT_NE(
        result.Err.find("faldine: run report " + PathIn(unreported.Path(), "missing/run.json") +
                        ": No such file or directory\n"),
        std::string::npos)
        << result.Err;
  }
}

// EMPJQZUB.DTX with the lines of past runs and Schedule.Out of the last, in the example
// site's destinations.
void WritePastRuns(const fs::path& site) {
  fs::create_directories(site / "out" / "12");
  fs::create_directories(site / "out" / "14");
  WriteBytes(site / "out" / "12" / "EMPJQZUB.DTX", "gathered over past runs\r\n");
  WriteBytes(site / "out" / "14" / "Schedule.Out", "last night's schedule\r\n");
}

// A run report that names a file the run reads or writes, however spelled, stops the
// program before the countdown: nothing is processed, no file changes (the report is not
// written either), and the status is 2. A report beside the outputs is written.
TEST(Headless, RunReportNeverReplacesAFileOfTheRun) {
  struct Case {
    const char* name;
    std::string report;
    std::string shown;                 // as the message shows it, relative to the run's directory
    std::string sites = "@sites.xml";  // empty: the settings store
  };
  std::vector<Case> cases = {
      {"EMPJQZUB.DTX with past lines", "out/12/EMPJQZUB.DTX", "out/12/EMPJQZUB.DTX"},
      {"Schedule.Out of a site", "out/14/Schedule.Out", "out/14/Schedule.Out"},
      {"a data file", "QOR/HarbourXMLOut.xml", "QOR/HarbourXMLOut.xml"},
      {"the site configuration file", "sites.xml", "sites.xml"},
      {"an output not yet written", "out/12/PROJ.DTX", "out/12/PROJ.DTX"},
      {"through a directory not yet made", "out/new/../12/EMPJQZUB.DTX", "out/12/EMPJQZUB.DTX"},
      {"a hard link of a data file", "hard-link.json", "hard-link.json"},
  };
  if (const TempDir probe; LetterCaseIsIgnored(probe.Path())) {
    cases.push_back({"in another letter case", "OUT/12/proj.dtx", "OUT/12/proj.dtx"});
  }
  if (FALDINE_WITH_QT) {
    cases.push_back({"the settings store's file", "config/Vantrel/faldine.conf",
                     "config/Vantrel/faldine.conf", ""});
  }
  const bool withLinks = !MissingFeature(PlatformFeature::SymbolicLinks);
  if (withLinks) {
    cases.push_back({"through a linked directory", "linked/EMPJQZUB.DTX", "linked/EMPJQZUB.DTX"});
    cases.push_back({"a link to a data file", "link.json", "link.json"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ExampleSite site;
    WritePastRuns(site.Path());
    fs::create_hard_link(site.Path() / "QOR" / "HarbourXMLIn.xml", site.Path() / "hard-link.json");
    if (withLinks) {
      fs::create_directory_symlink(site.Path() / "out" / "12", site.Path() / "linked");
      fs::create_symlink(site.Path() / "QOR" / "HarbourXMLIn.xml", site.Path() / "link.json");
    }
    const auto before = FilesBelow(site.Path());
    std::vector<std::string> arguments = {"/nogui", "/delay=5", "/report=" + c.report};
    if (!c.sites.empty()) arguments.push_back(c.sites);
    const ProgramRun result = RunProgram(site.Path(), arguments);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, "faldine: run report " + PathIn(site.Path(), c.shown) +
                              ": names a file the run reads or writes\n");
    EXPECT_EQ(result.Out, "");
    EXPECT_TRUE(FilesBelow(site.Path()) == before) << "files touched";
  }

  const ExampleSite site;
  WritePastRuns(site.Path());
  const ProgramRun result =
      RunProgram(site.Path(), {"/nogui", "@sites.xml", "/report=out/12/run.json"});
  EXPECT_EQ(result.ExitStatus, 0) << result.Err;
  const std::string report = ReadBytes(site.Path() / "out" / "12" / "run.json");
  EXPECT_NE(report.find("\"exit_status\": 0"), std::string::npos) << report;
}

// Standard output that cannot be written (a full disk under a cron log): the run goes on
// to its end and then says so, with exit status 1 unless a higher one applies.
TEST(Headless, StandardOutputThatCannotBeWritten) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string err;
  };
  const std::string full = "faldine: standard output: " + DiskFullCause() + "\n";
  // "DIR" stands for the directory the program runs in.
  std::vector<Case> cases = {
      {{"/nogui", "@missing.xml"},
       2,
       "Unable to load configuration from path \"missing.xml\"\n"
       "faldine: DIR/missing.xml: No such file or directory\n"
       "No sites defined.\nfaldine: looked for sites in DIR/missing.xml\n" +
           full},
      {{"--help"}, 1, full},
  };
#if FALDINE_WITH_QT
  cases.push_back({{"/nogui"}, 1, full});
#elif !FALDINE_WITH_REGISTRY
  cases.push_back({{"/nogui"}, 2, kNoSettingsStore});  // nothing is written on standard output
#endif
  // With the registry for its store the program would run the user's sites: no case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const E2ECase run("settings-store");
    const ProgramRun result =
        RunProgram(run.Path(), c.arguments, {}, "", FALDINE_PROGRAM, "/dev/full");
    EXPECT_EQ(result.ExitStatus, c.status);
    EXPECT_EQ(result.Err, InDirectory(c.err, run.Path()));
    if (FALDINE_WITH_QT && c.arguments == std::vector<std::string>{"/nogui"})
      run.ExpectGoldenDirectory();
  }
}

#if FALDINE_WITH_QT
// The README's pipe into head: head stops reading after the first line, so the program's
// next line cannot be written and the run, although every site succeeds, ends with 1.
TEST(Headless, PipedIntoHeadTheRunEndsWithOne) {
  const ExampleSite site;
  const std::string command =
      std::string(FALDINE_PROGRAM) + " /nogui | head -1 >/dev/null; exit ${PIPESTATUS[0]}";
  const ProgramRun run = RunProgram(site.Path(), {"-c", command}, {}, "", "/bin/bash");
  EXPECT_EQ(run.ExitStatus, 1);
  EXPECT_EQ(run.Err, "faldine: standard output: Broken pipe\n");
}
#endif  // FALDINE_WITH_QT

TEST(Headless, CodePageIsCheckedBeforeAnyFileIsTouched) {
  struct Case {
    std::string codePage;
    bool usable;
  };
  const Case cases[] = {
      {"UTF-8", true},
      {"ISO-8859-15", true},
      {"windows-1252", true},
      {"UTF-16", false},  // a byte order mark and two bytes per ASCII character
      {"UTF-32", false},
      {"UCS-2", false},
      {"no-such-code-page", false},
      {"WINDOWS-1252//TRANSLIT", false},
  };
  for (const Case& c : cases) {
    // The site configuration file uses older names and is rewritten when it is loaded.
    const E2ECase run("configuration-file");
    const auto before = FilesBelow(run.Path());
    const ProgramRun result = run.Run({"/nogui", "@sites.xml"}, {{"FALDINE_CODEPAGE", c.codePage}});
    if (c.usable) {
      EXPECT_EQ(result.ExitStatus, 1) << c.codePage;  // the fixture's failing site
      EXPECT_EQ(result.Err, ConfigurationFileDiagnostics(run.Path())) << c.codePage;
      continue;
    }
    EXPECT_EQ(result.ExitStatus, 2) << c.codePage;
    EXPECT_EQ(result.Out, "") << c.codePage;
    EXPECT_NE(result.Err.find("FALDINE_CODEPAGE"), std::string::npos) << result.Err;
    EXPECT_NE(result.Err.find('"' + c.codePage + '"'), std::string::npos) << result.Err;
    EXPECT_TRUE(FilesBelow(run.Path()) == before) << "files touched with " << c.codePage;
  }
}

#if FALDINE_WITH_QT
TEST(Headless, NoSitesDefinedIsAFailure) {
  const TempDir empty;
  const ProgramRun result = RunProgram(empty.Path(), {"/nogui"});
  EXPECT_EQ(result.ExitStatus, 1);
  EXPECT_EQ(result.Out, "Completed export processing\nProcessing. Done.\n");
  EXPECT_EQ(result.Err, "No sites defined.\nfaldine: looked for sites in " +
                            (empty.Path() / "config/Vantrel/faldine.conf").string() + "\n");
}

// A key of a site's group that the store does not know is warned of, once, with the key
// probably meant; the run goes on as before.
TEST(Headless, UnknownKeyOfTheSettingsStoreIsWarnedOf) {
  const E2ECase run("settings-store");
  const fs::path store = run.Path() / "config/Vantrel/faldine.conf";
  std::string content = ReadBytes(store);
  content.insert(content.find("[14]"), "ShiftCheckBoxCFG.Checked=true\n\n");
  WriteBytes(store, content);
  const ProgramRun result = run.Run({"/nogui"});
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Err, "faldine: warning: " + store.string() +
                            " [12]: unknown key \"ShiftCheckBoxCFG.Checked\" (did you mean "
                            "\"ShiftsCheckBoxCFG.Checked\"?)\n");
  EXPECT_EQ(result.Out, ReadBytes(TestDataFile("e2e/settings-store/stdout.txt")));
}

TEST(Headless, CountdownRunsOnStandardError) {
  const E2ECase run("settings-store");
  const ProgramRun result = run.Run({"/nogui", "/delay=1"});
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Err, "1 seconds left\nCountdown complete\n");
  run.ExpectGolden(result);
}

TEST(Headless, CtrlCDuringTheCountdownProcessesNothing) {
  const E2ECase run("settings-store");
  const ProgramRun result = run.Run({"/nogui", "/delay=30"}, {}, "30 seconds left\n");
  EXPECT_EQ(result.ExitStatus, 130);
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err.rfind("30 seconds left\n", 0), 0u);
  EXPECT_FALSE(fs::exists(run.Path() / "out"));
}
#else
// Without a settings store, a run that would take its sites from it says what to do
// instead, and touches nothing.
TEST(Headless, BuildWithoutQtHasNoSettingsStore) {
  if (FALDINE_WITH_REGISTRY) {
    GTEST_SKIP() << "this build keeps its sites in the registry";
  }
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/nogui"}, {"/auto"}, {"/nogui", "/delay=5"}}) {
    SCOPED_TRACE(arguments.back());  // no countdown: the store is opened first
    const E2ECase run("settings-store");
    const auto before = FilesBelow(run.Path());
    const ProgramRun result = run.Run(arguments);
    EXPECT_EQ(result.ExitStatus, 2);
    EXPECT_EQ(result.Err, kNoSettingsStore);
    EXPECT_EQ(result.Out, "");
    EXPECT_TRUE(FilesBelow(run.Path()) == before) << "files touched";
  }
}
#endif  // FALDINE_WITH_QT

#if !FALDINE_WITH_WINDOW
// A build without the window program: a call for the window, display or not, gets the
// usage and exit status 3 and touches nothing; automatic mode runs without a window even
// where a display is set, as /nogui does.
TEST(Headless, BuildWithoutTheWindow) {
  const TempDir dir;
  const std::string usage = RunProgram(dir.Path(), {"--help"}).Out;
  ASSERT_EQ(usage.rfind("Usage: faldine", 0), 0u);
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                    {"@sites.xml"},
                                                    {"/unknown", "@sites.xml"},
                                                    {"/nogui=false", "@sites.xml"}}) {
    SCOPED_TRACE(arguments.empty() ? "no parameter" : arguments.back());
    const E2ECase run("configuration-file");
    const auto before = FilesBelow(run.Path());
    const ProgramRun window = run.Run(arguments, {{"DISPLAY", ":0"}});
    EXPECT_EQ(window.ExitStatus, 3);
    EXPECT_EQ(window.Err, usage + "\nThe window is not part of this build; use /nogui.\n");
    EXPECT_EQ(window.Out, "");
    EXPECT_TRUE(FilesBelow(run.Path()) == before) << "files touched";
  }
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"/auto", "@sites.xml"}, {"--autoexit", "@sites.xml"}}) {
    SCOPED_TRACE(arguments.front());
    const E2ECase run("configuration-file");
    const ProgramRun result = run.Run(arguments, {{"DISPLAY", ":0"}});
    EXPECT_EQ(result.ExitStatus, 1);  // the fixture's failing sites
    EXPECT_EQ(result.Err, ConfigurationFileDiagnostics(run.Path()));
    run.ExpectGolden(result);
  }
  const E2ECase countdown("configuration-file");
  const ProgramRun result = countdown.Run({"/delay=1", "@sites.xml"}, {{"DISPLAY", ":0"}});
  EXPECT_EQ(result.ExitStatus, 1);
  EXPECT_EQ(result.Err.rfind("1 seconds left\nCountdown complete\n", 0), 0u) << result.Err;
  countdown.ExpectGolden(result);
}
#endif  // !FALDINE_WITH_WINDOW

TEST(Headless, HelpVersionAndTheMissingWindow) {
  const TempDir dir;
  const ProgramRun help = RunProgram(dir.Path(), {"--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  EXPECT_EQ(help.Out.rfind("Usage: faldine", 0), 0u);
  const ProgramRun version = RunProgram(dir.Path(), {"--version"});
  EXPECT_EQ(version.ExitStatus, 0);
  const std::string versionLine = version.Out.substr(0, version.Out.find('\n') + 1);
  EXPECT_EQ(versionLine.rfind("Faldine ", 0), 0u);
  EXPECT_EQ(std::count(versionLine.begin(), versionLine.end(), '.'), 2);
  EXPECT_EQ(version.Out.substr(versionLine.size()),
            "Copyright (c) 2026 The Faldine developers. MIT License.\n");
  const ProgramRun window = RunProgram(dir.Path(), {"/unknown", "@sites.xml"});
  EXPECT_EQ(window.ExitStatus, 3);
  EXPECT_NE(window.Err.find("window"), std::string::npos);
  EXPECT_EQ(window.Out, "");
}

#if FALDINE_WITH_QT
// An X display number that no server answers: neither its socket file nor its
// abstract socket exists (another test may run a virtual X server on :99).
std::string UnreachableDisplay() {
  std::string sockets;
  std::ifstream unixSockets("/proc/net/unix");
  for (std::string line; std::getline(unixSockets, line);) sockets += line + '\n';
  for (int number = 99;; ++number) {
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
    if (!fs::exists(socket) && sockets.find(socket + '\n') == std::string::npos) {
      return ":" + std::to_string(number);
    }
  }
}

// A window that cannot be opened ends the program with a message naming where it would
// have opened and exit status 3, never the toolkit's abort; a platform that starts
// passes the check.
// The window runs the sites, closes and ends the program with the status a run without
// it would give: the example site's files, or 1 when no site is defined.
TEST(Headless, AutomaticRunInTheWindow) {
  const ExampleSite site;
  EXPECT_EQ(site.RunInWindow().ExitStatus, 0);
  ExpectGoldenFiles(site.Files(), TestDataFile("e2e/example-site/expected"));

  const TempDir noSites;
  EXPECT_EQ(RunProgram(noSites.Path(), {"/auto"}, {{"QT_QPA_PLATFORM", "offscreen"}}).ExitStatus,
            1);
}

TEST(Headless, WindowThatCannotBeOpened) {
  const std::string display = UnreachableDisplay();
  const struct {
    std::map<std::string, std::string> Environment;
    std::string Message;
  } cases[] = {
      {{{"DISPLAY", display}},
       "Faldine: no window can be opened on the display \"" + display + "\"; run with /nogui"},
      {{{"QT_QPA_PLATFORM", "no-such-platform"}},
       "Faldine: no window can be opened with the platform \"no-such-platform\" "
       "(QT_QPA_PLATFORM); run with /nogui"},
      {{}, "Faldine: no window can be opened: no display is set (DISPLAY, WAYLAND_DISPLAY)"},
  };
  for (const auto& c : cases) {
    const TempDir dir;
    const ProgramRun run = RunProgram(dir.Path(), {}, c.Environment);
    SCOPED_TRACE(c.Message);
    EXPECT_EQ(run.ExitStatus, 3);
    EXPECT_EQ(run.Err.rfind(c.Message, 0), 0u) << run.Err;
    EXPECT_EQ(run.Out, "");
    EXPECT_TRUE(fs::is_empty(dir.Path()));
  }
}
#endif  // FALDINE_WITH_QT

#if FALDINE_WITH_WINDOW
// The window is a program of its own: without it, the program says so and ends with
// exit status 3, while a run without a window still works.
TEST(Headless, WindowProgramThatIsMissing) {
  const TempDir dir;
  const fs::path program = dir.Path() / "bin" / "faldine";
  fs::create_directories(program.parent_path());
  fs::copy_file(FALDINE_PROGRAM, program);
  const ProgramRun run =
      RunProgram(dir.Path(), {}, {{"QT_QPA_PLATFORM", "offscreen"}}, "", program.string().c_str());
  EXPECT_EQ(run.ExitStatus, 3);
  const std::string windowProgram = (dir.Path() / "libexec/faldine/faldine-window").string();
  EXPECT_EQ(run.Err, "Faldine: the window program \"" + windowProgram +
                         "\" cannot be started (No such file or directory); run with /nogui "
                         "to process the sites without it.\n");
  // No site is defined.
  EXPECT_EQ(RunProgram(dir.Path(), {"/nogui"}, {}, "", program.string().c_str()).ExitStatus, 1);
}
#endif  // FALDINE_WITH_WINDOW

}  // namespace

}  // namespace faldine
