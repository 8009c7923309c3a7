#include "processing/ProcessingRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>

#include "PlatformTestSupport.h"
#include "TestFiles.h"
#include "files/AnsiTextFile.h"
#include "files/FileSystem.h"
#include "interface_files/EmployeeInterfaceFile.h"
#include "processing/SiteListHost.h"
#include "xml/DocumentArena.h"

namespace faldine {

namespace {

// A site list that records what the run shows and which sites it makes current.
class RecordingHost : public SiteListHost {
 public:
  using SiteListHost::SiteListHost;
  void ShowStatus(const std::string& status) override { Statuses.push_back(status); }
  std::vector<std::string> Statuses;
};

// A data file with one shift of department `deptId` and an employee export.
std::string DataFile(const std::string& deptId, const std::string& root = "qorxmlexport") {
  return "<" + root +
         "><schedule weektype=\"current\"><scheduleemployees><scdemployee>"
         "<schedulename>Ann</schedulename><employeeshifts><empdept><deptid>" +
         deptId +
         "</deptid><shift><startdt>2024-03-04T09:00</startdt><finishdt>2024-03-04T17:00"
         "</finishdt><length>8.00</length><paidbreaks>0</paidbreaks><unpaidbreaks>0"
         "</unpaidbreaks><primarystation>GRILL</primarystation></shift></empdept>"
         "</employeeshifts></scdemployee></scheduleemployees></schedule>"
         "<employeeexport><employeeentry><empid>1</empid></employeeentry></employeeexport></" +
         root + ">";
}

// An interface writer standing in for the real ones: appends the department to its
// file in the export path. Department "raise" raises in every interface writer,
// "raise at <file>" only in the writer of that file; "fail" fails.
bool FakeInterfaceWriter(WriterContext& context, std::string_view fileName) {
  if (context.DeptId == "raise" || context.DeptId == "raise at " + std::string(fileName)) {
    throw std::runtime_error("writer failed");
  }
  AnsiTextFile file;
  const bool written =
      file.Open(IncludeTrailingPathDelimiter(context.ExportPath) + std::string(fileName),
                AnsiTextFile::OpenMode::Append) &&
      file.WriteLine(context.DeptId) && file.Close();
  return written && context.DeptId != "fail";
}

WriterResult FakeScheduledHours(WriterContext& context) {
  return {FakeInterfaceWriter(context, "SCDHRS-C.TMP")};
}

// The run's employee interface writer, except for the departments that stand for its
// failures: "raise" and "raise at EMPJQZUB.DTX" raise, "fail" fails without writing.
WriterResult EmployeeInterfaceOrFailure(WriterContext& context) {
  if (context.DeptId == "raise" || context.DeptId == "raise at EMPJQZUB.DTX") {
    throw std::runtime_error("writer failed");
  }
  if (context.DeptId == "fail") return {};
  return employee_interface_file::Write(context);
}

WriterResult FakeProjection(WriterContext& context) {
  return {FakeInterfaceWriter(context, "PROJ.DTX")};
}

// The standard writers, the scheduled hours and projection writers replaced by
// stand-ins, the employee writer able to fail on purpose.
std::vector<OutputWriter> TestWriters() {
  std::vector<OutputWriter> writers(StandardOutputWriters().begin(), StandardOutputWriters().end());
  for (OutputWriter& writer : writers) {
    if (writer.Option == &SiteSettings::ScdHrsCheck) writer.Write = FakeScheduledHours;
    if (writer.Option == &SiteSettings::EmpJQZUBCheck) writer.Write = EmployeeInterfaceOrFailure;
    if (writer.Option == &SiteSettings::ProjCheck) writer.Write = FakeProjection;
  }
  return writers;
}

// The test writers with `write` in place of the writer of `option`.
std::vector<OutputWriter> TestWritersWith(bool SiteSettings::*option,
                                          WriterResult (*write)(WriterContext&)) {
  std::vector<OutputWriter> writers = TestWriters();
  for (OutputWriter& writer : writers) {
    if (writer.Option == option) writer.Write = write;
  }
  return writers;
}

// The paths the clean-up named, in its order.
std::vector<std::string> CleanedFiles(const std::vector<std::string>& log) {
  const std::string prefix = "Removing employee export elements from ";
  std::vector<std::string> paths;
  for (const std::string& line : log) {
    if (line.starts_with(prefix)) paths.push_back(line.substr(prefix.size()));
  }
  return paths;
}

bool HasEmployeeExport(const std::string& dataFile) {
  return ReadBytes(dataFile).find("employeeexport") != std::string::npos;
}

class ProcessingRunTest : public ::testing::Test {
 protected:
  SiteSettings Site(const std::string& name, const std::string& dataFile,
                    const std::string& directory) {
    SiteSettings site;
    site.SiteName = name;
    site.XMLExportPath = dataFile.empty() ? "" : FDir.File(dataFile);
    site.DestinationDirectory = directory.empty() ? "" : FDir.File(directory);
    return site;
  }

  RunResult Run(std::vector<SiteSettings> sites, const std::vector<OutputWriter>& writers) {
    FHost = std::make_unique<RecordingHost>(std::move(sites));
    RunOptions options;
    options.Writers = writers;
    return ProcessAllSites(*FHost, FDocument, FLog, options);
  }

  TempDir FDir;
  TXmlDocument FDocument;
  std::vector<std::string> FLog;
  std::unique_ptr<RecordingHost> FHost;
};

TEST_F(ProcessingRunTest, NoSitesGiveAnEmptyRun) {
  const RunResult result = Run({}, TestWriters());
  EXPECT_EQ(result.StatusText, "Processing. Done.");
  EXPECT_EQ(FLog, std::vector<std::string>{"Completed export processing"});
  EXPECT_EQ(FHost->Statuses,
            (std::vector<std::string>{"Initializing. ", "Processing. ", "Processing. Done."}));
}

TEST_F(ProcessingRunTest, LogsEveryStepAndCollectsTheStatusOfEverySite) {
  WriteBytes(FDir.File("12.xml"), DataFile("12"));
  SiteSettings first = Site("12", "12.xml", "out12");
  first.ShiftsCheck = true;
  first.DestinationDirectory = " " + first.DestinationDirectory;  // used trimmed
  SiteSettings second = Site("14", "missing.xml", "out14");
  const RunResult result = Run({first, second}, TestWriters());

  const std::string out12 = FDir.File("out12") + kPathDelimiter;
  const std::string status1 = "Processing. 12: OK. ";
  const std::string status2 = status1 + "14: No XML file. ";
  EXPECT_EQ(result.StatusText, status2 + "Done.");
  const std::vector<std::string> expectedLog = {
      "Initializing  " + FDir.File("out12"),
      "Initializing " + FDir.File("out14"),
      "XML load of \"" + FDir.File("12.xml") + "\" successful",
      "Export path found",
      "Processing",
      "Exporting to text - Dept: 12, Export path: " + out12,
      "Current schedule found",
      "Shift node count: 1",
      "Exporting to text complete",
      "-------------------",
      "Processing complete",
      "-------------------",
      status1,
      status2,
      "Completed export processing",
  };
  EXPECT_EQ(FLog, expectedLog);
  EXPECT_EQ(FHost->Statuses, (std::vector<std::string>{"Initializing. ", "Processing. ", status1,
                                                       status2, status2 + "Done."}));
  EXPECT_EQ(ReadBytes(out12 + "Shifts.Txt"),
            "\"Ann\",\"\",\"\",2024,3,4,900,2024,3,4,1700,8.00,\"12\",\"GRILL\",0,0\r\n");
  ASSERT_EQ(result.Sites.size(), 2u);
  EXPECT_TRUE(result.Sites[0].Succeeded);
  EXPECT_FALSE(result.Sites[1].Succeeded);
  // The normalized destination directory went back to the site's settings, and the
  // site that was current at the start is current again.
  EXPECT_EQ(FHost->CurrentSite(), 0);
  EXPECT_EQ(FHost->ReadSettings().DestinationDirectory, out12);
}

TEST_F(ProcessingRunTest, PreconditionsAreCheckedPerSite) {
  WriteBytes(FDir.File("a file"), "x");
  WriteBytes(FDir.File("12.xml"), DataFile("12"));
  WriteBytes(FDir.File("empty.xml"), "");
  WriteBytes(FDir.File("broken.xml"), "<qorxmlexport><schedule>");
  const RunResult result =
      Run({Site("1", "", ""), Site("2", "12.xml", "a file"), Site("3", "12.xml", "new/sub"),
           Site("4", "empty.xml", "out"), Site("5", "broken.xml", "out"), Site("6", "", "out")},
          TestWriters());
  EXPECT_EQ(result.StatusText,
            "Processing. 1: No XML file. Invalid output directory. "
            "2: Invalid output directory. 3: No output option specified. "
            "4: Unable to load XML data. 5: Unable to load XML data. 6: No XML file. Done.");
  EXPECT_TRUE(DirectoryExists(FDir.File("new/sub")));  // created by the second pass
  EXPECT_EQ(ReadBytes(FDir.File("broken.xml")), "<qorxmlexport><schedule>");
  EXPECT_NE(std::find(FLog.begin(), FLog.end(),
                      "Error encountered during XML load of \"" + FDir.File("empty.xml") + "\""),
            FLog.end());
}

TEST_F(ProcessingRunTest, ImportDocumentIsNormalizedAndSavedEvenWithoutOptions) {
  WriteBytes(FDir.File("in.xml"),
             "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
             "<QorXmlIMPORT version=\"1.0\" site=\"x\">\n  <!-- kept -->\n  <schedule/>\n"
             "  <employees a=\"dropped\">text<employeeentry><empid>1</empid></employeeentry>"
             "<!-- dropped --><employeeentry><empid>2\xE9</empid></employeeentry></employees>\n"
             "  <other/>\n  <employees><employeeentry><empid>3</empid></employeeentry>"
             "</employees>\n</QorXmlIMPORT>\n");
  const RunResult result = Run({Site("12", "in.xml", "out")}, TestWriters());
  EXPECT_EQ(result.StatusText, "Processing. 12: No output option specified. Done.");
  EXPECT_TRUE(result.Sites[0].Succeeded);
  EXPECT_EQ(ReadBytes(FDir.File("in.xml")),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
            "<qorxmlexport version=\"1.2\"><!-- kept --><schedule/><employeeexport>"
            "<employeeentry><empid>1</empid></employeeentry><employeeentry><empid>2\xE9"
            "</empid></employeeentry></employeeexport><other/><employeeexport><employeeentry>"
            "<empid>3</empid></employeeentry></employeeexport></qorxmlexport>\n");
  EXPECT_EQ(FLog[FLog.size() - 4], "Processing complete");
}

// The new root declares the namespaces the old one declared, so that prefixed names
// inside stay bound; the root's other attributes are dropped.
TEST_F(ProcessingRunTest, NormalizingKeepsTheRootsNamespaceDeclarations) {
  WriteBytes(FDir.File("in.xml"),
             "<qorxmlimport xmlns:q=\"urn:q\" version=\"1.0\" xmlns=\"urn:default\" "
             "q:site=\"x\"><q:schedule/><employees><employeeentry/></employees>"
             "</qorxmlimport>");
  Run({Site("12", "in.xml", "out")}, TestWriters());
  EXPECT_EQ(ReadBytes(FDir.File("in.xml")),
            "<qorxmlexport version=\"1.2\" xmlns:q=\"urn:q\" xmlns=\"urn:default\">"
            "<q:schedule/><employeeexport><employeeentry/></employeeexport></qorxmlexport>\n");
}

TEST_F(ProcessingRunTest, DataFileIsNeverLeftTruncated) {
  const std::string text = DataFile("12", "qorxmlimport");
  WriteBytes(FDir.File("in.xml"), text);
  RunResult result;
  {
    FailingWrites failing;  // the save after normalizing fails
    result = Run({Site("12", "in.xml", "out")}, TestWriters());
  }
  EXPECT_EQ(result.StatusText, "Processing. 12: Unable to load XML data. Done.");
  EXPECT_EQ(FLog[1], "Exception encountered during XML load of \"" + FDir.File("in.xml") + "\"");
  EXPECT_EQ(ReadBytes(FDir.File("in.xml")), text);
  EXPECT_EQ(DirectoryEntries(FDir.Path()), (std::vector<std::string>{"in.xml", "out"}));
}

TEST_F(ProcessingRunTest, ExportDocumentIsNotRewritten) {
  // A processing instruction named like an element is no element to normalize.
  const std::string text =
      "<qorxmlexport version=\"9\">\n  <?employees keep?>\n  <schedule/>\n</qorxmlexport>\n";
  WriteBytes(FDir.File("data.xml"), text);
  Run({Site("12", "data.xml", "out")}, TestWriters());
  EXPECT_EQ(ReadBytes(FDir.File("data.xml")), text);
}

TEST_F(ProcessingRunTest, OldFilesAreDeletedAtTheStart) {
  const std::vector<std::string> allFiles = {"EMPJQZUB.DTX", "PROJ.DTX",     "SCDHRS-C.TMP",
                                             "Schedule.Out", "Schedule.Prv", "Shifts.Txt"};
  for (const char* directory : {"one", "two"}) {
    std::filesystem::create_directory(FDir.Path() / directory);
    for (const std::string& file : allFiles) WriteBytes(FDir.Path() / directory / file, "old");
  }
  SiteSettings first = Site("1", "", "one");
  first.ShiftsCheck = first.ScheduleOutCheck = true;
  SiteSettings second = Site("2", "", "two");
  second.ScdHrsCheck = second.ProjCheck = second.EmpJQZUBCheck = true;
  Run({first, second}, TestWriters());
  // The first site's directory also loses the interface files the second site writes there.
  EXPECT_EQ(DirectoryEntries(FDir.Path() / "one"),
            (std::vector<std::string>{"EMPJQZUB.DTX", "Schedule.Prv"}));
  EXPECT_EQ(
      DirectoryEntries(FDir.Path() / "two"),
      (std::vector<std::string>{"EMPJQZUB.DTX", "Schedule.Out", "Schedule.Prv", "Shifts.Txt"}));
}

TEST_F(ProcessingRunTest, InterfaceFilesOfAllSitesGoToTheFirstSitesDirectoryInSiteOrder) {
  for (const char* dept : {"12", "14", "16"})
    WriteBytes(FDir.File(dept + std::string(".xml")), DataFile(dept));
  std::vector<SiteSettings> sites = {Site("12", "12.xml", "out12"), Site("14", "14.xml", "out14"),
                                     Site("16", "16.xml", "out16")};
  for (SiteSettings& site : sites) site.ScdHrsCheck = site.ProjCheck = true;
  const RunResult result = Run(sites, TestWriters());
  EXPECT_EQ(result.StatusText, "Processing. 12: OK. 14: OK. 16: OK. Done.");
  EXPECT_EQ(ReadBytes(FDir.File("out12/SCDHRS-C.TMP")), "12\r\n14\r\n16\r\n");
  EXPECT_EQ(ReadBytes(FDir.File("out12/PROJ.DTX")), "12\r\n14\r\n16\r\n");
  EXPECT_TRUE(DirectoryEntries(FDir.Path() / "out14").empty());

  // A second run starts the interface files afresh.
  Run(sites, TestWriters());
  EXPECT_EQ(ReadBytes(FDir.File("out12/SCDHRS-C.TMP")), "12\r\n14\r\n16\r\n");
}

TEST_F(ProcessingRunTest, WithoutAFirstDestinationNoInterfaceFileIsWritten) {
  WriteBytes(FDir.File("14.xml"), DataFile("14"));
  SiteSettings second = Site("14", "14.xml", "out14");
  second.ScdHrsCheck = true;
  const RunResult result = Run({Site("12", "14.xml", ""), second}, TestWriters());
  EXPECT_EQ(result.StatusText, "Processing. 12: Invalid output directory. 14: Error(s). Done.");
  EXPECT_NE(std::find(FLog.begin(), FLog.end(),
                      "No export path for interface files: the first site has no destination "
                      "directory"),
            FLog.end());
  EXPECT_TRUE(DirectoryEntries(FDir.Path() / "out14").empty());
}

// A site keeps, of each writer that failed on its file, the operation that failed
// first; a writer that failed for another reason (here: no export path) adds none.
TEST_F(ProcessingRunTest, ASiteKeepsTheFileOperationsItsWritersFailedOn) {
  WriteBytes(FDir.File("12.xml"), DataFile("12"));
  std::filesystem::create_directories(FDir.Path() / "out" / "Shifts.Txt");
  SiteSettings site = Site("12", "12.xml", "out");
  site.ShiftsCheck = site.ScdHrsCheck = true;
  const RunResult result = Run({Site("0", "", ""), site}, TestWriters());
  EXPECT_EQ(result.StatusText,
            "Processing. 0: No XML file. Invalid output directory. 12: Error(s). Done.");
  ASSERT_EQ(result.Sites.size(), 2u);
  EXPECT_EQ(result.Sites[0].FileFailures, std::vector<FileFailure>{});
  EXPECT_EQ(
      result.Sites[1].FileFailures,
      (std::vector<FileFailure>{{FDir.File("out/Shifts.Txt"), "Not a regular file (directory)"}}));
}

// A writer that raises because it could not complete its file ends its site with
// "Error"; the site keeps the operation that failed.
TEST_F(ProcessingRunTest, ASiteKeepsTheFileAWriterRaisedOn) {
  WriteBytes(FDir.File("12.xml"), DataFile("12"));
  SiteSettings site = Site("12", "12.xml", "out");
  site.ShiftsCheck = true;
  RunResult result;
  {
    const FailingWrites diskFull;
    result = Run({site}, TestWriters());
  }
  EXPECT_EQ(result.StatusText, "Processing. 12: Error. Done.");
  ASSERT_EQ(result.Sites.size(), 1u);
  EXPECT_EQ(result.Sites[0].FileFailures,
            (std::vector<FileFailure>{{FDir.File("out/Shifts.Txt"), std::strerror(ENOSPC)}}));
}

// An old output file that cannot be deleted at the start of the run (a back-office
// program has it open) fails its writer, which never adds its lines to the old ones nor
// writes over them: the file the site's own writer writes, and an interface file in the
// export path.
TEST_F(ProcessingRunTest, AnOldFileThatCannotBeDeletedFailsItsWriter) {
  for (const auto& [option, fileName] : {std::pair{&SiteSettings::ShiftsCheck, "Shifts.Txt"},
                                         {&SiteSettings::ScdHrsCheck, "SCDHRS-C.TMP"}}) {
    SCOPED_TRACE(fileName);
    const TempDir dir;
    WriteBytes(dir.File("12.xml"), DataFile("12"));
    std::filesystem::create_directory(dir.Path() / "out");
    const std::string old = dir.File("out/" + std::string(fileName));
    WriteBytes(old, "old\r\n");
    SiteSettings site;
    site.SiteName = "12";
    site.XMLExportPath = dir.File("12.xml");
    site.DestinationDirectory = dir.File("out");
    site.*option = true;
    RunResult result;
    {
      const UndeletableFile held(old);
      if (held.StillDeletable()) GTEST_SKIP() << *held.StillDeletable();
      result = Run({site}, TestWriters());
    }
    EXPECT_EQ(result.StatusText, "Processing. 12: Error(s). Done.");
    ASSERT_EQ(result.Sites.size(), 1u);
    EXPECT_EQ(result.Sites[0].FileFailures,
              (std::vector<FileFailure>{
                  {old, "the old file cannot be deleted: " + std::string(std::strerror(EACCES))}}));
    EXPECT_EQ(ReadBytes(old), "old\r\n");
    EXPECT_NE(std::find(FLog.begin(), FLog.end(),
                        "Unable to delete the old file \"" + old +
                            "\". File will not be created/updated."),
              FLog.end());
  }
}

TEST_F(ProcessingRunTest, AWriterThatRaisesEndsItsSiteOnly) {
  WriteBytes(FDir.File("data.xml"), DataFile("next"));
  SiteSettings raising = Site("raise", "data.xml", "out");
  raising.ScdHrsCheck = raising.EmpJQZUBCheck = true;
  SiteSettings next = Site("next", "data.xml", "out");
  next.ShiftsCheck = true;
  const RunResult result = Run({raising, next}, TestWriters());
  EXPECT_EQ(result.StatusText, "Processing. raise: Error. next: OK. Done.");
  EXPECT_EQ(std::count(FLog.begin(), FLog.end(), "Processing complete"), 2);
  EXPECT_FALSE(FileExists(FDir.File("out/EMPJQZUB.DTX")));  // later writers did not run
  // Its employees were not written, so the employee export stays in the data file.
  EXPECT_NE(ReadBytes(FDir.File("data.xml")).find("<employeeexport>"), std::string::npos);
}

// Every site with the employee option whose data file exists counts for that file,
// however it names the file; the export leaves only when none of them held it back
// and one of them finished its employee writer without raising.
TEST_F(ProcessingRunTest, EmployeeExportLeavesOnlyWhenEverySiteOfItsFileWroteItsEmployees) {
  if (const auto missing = MissingFeature(PlatformFeature::SymbolicLinks)) GTEST_SKIP() << *missing;

  std::filesystem::create_directory(FDir.Path() / "p");
  const std::string data = FDir.File("p/data.xml");
  const std::string dotted = FDir.File("p/./data.xml");
  const std::string upAndDown = FDir.File("p/../p/data.xml");
  const std::string link = FDir.File("link.xml");
  std::filesystem::create_symlink(data, link);
  const std::string relative = std::filesystem::relative(data).string();
  const std::string missing = FDir.File("missing.xml");
  WriteBytes(FDir.File("a file"), "x");

  struct SiteCase {
    std::string name;
    std::string dataFile;
    std::string directory;  // under the test directory
  };
  struct Case {
    std::string label;
    std::vector<SiteCase> sites;  // each with the employee and projection options
    std::string cleanedAs;        // the path the clean-up names; empty: the export stays
  };
  const Case cases[] = {
      {"every site wrote", {{"12", data, "out"}, {"14", data, "out"}}, data},
      {"a writer failed", {{"12", data, "out"}, {"fail", data, "out"}}, ""},
      {"a site raised before its employees were written",
       {{"12", data, "out"}, {"raise", data, "out"}},
       ""},
      {"the only site raised after writing its employees",
       {{"raise at PROJ.DTX", data, "out"}},
       ""},
      {"a site raised after writing its employees, another wrote",
       {{"12", data, "out"}, {"raise at PROJ.DTX", data, "out"}},
       data},
      {"a site's destination is a file", {{"12", data, "out"}, {"14", data, "a file"}}, ""},
      {"a site without its data file does not count",
       {{"12", data, "out"}, {"14", missing, "out"}},
       data},
      {"a writer failed on the file named with '.'",
       {{"12", data, "out"}, {"fail", dotted, "out"}},
       ""},
      {"a writer failed on the file named with '..'",
       {{"12", data, "out"}, {"fail", upAndDown, "out"}},
       ""},
      {"a writer failed on the file through a link",
       {{"12", data, "out"}, {"fail", link, "out"}},
       ""},
      {"a writer failed on the file by a relative path",
       {{"12", data, "out"}, {"fail", relative, "out"}},
       ""},
      // The first site fails before the second one's save gives the file a new inode.
      {"a site's destination is a file, the file named with '.'",
       {{"0", "", "out"}, {"14", dotted, "a file"}, {"12", data, "out"}},
       ""},
      {"one file under four names is cleaned once, named as its first site named it",
       {{"12", " " + dotted + " ", "out"},
        {"14", link, "out"},
        {"16", relative, "out"},
        {"18", data, "out"}},
       dotted},
  };
  for (const Case& c : cases) {
    WriteBytes(data, DataFile("12", "qorxmlimport"));
    std::vector<SiteSettings> sites;
    for (const SiteCase& siteCase : c.sites) {
      SiteSettings& site = sites.emplace_back(Site(siteCase.name, "", siteCase.directory));
      site.XMLExportPath = siteCase.dataFile;
      site.EmpJQZUBCheck = site.ProjCheck = true;
    }
    Run(sites, TestWriters());
    EXPECT_EQ(HasEmployeeExport(data), c.cleanedAs.empty()) << c.label;
    EXPECT_EQ(CleanedFiles(FLog), c.cleanedAs.empty() ? std::vector<std::string>{}
                                                      : std::vector<std::string>{c.cleanedAs})
        << c.label;
    EXPECT_EQ(FLog.back(), "Completed export processing") << c.label;
  }
}

// A site whose load fails keeps the export, even when a later site loads the file.
TEST_F(ProcessingRunTest, ASiteWhoseDataFileDidNotLoadKeepsTheEmployeeExport) {
  const std::string data = FDir.File("data.xml");
  WriteBytes(data, DataFile("12", "qorxmlimport"));
  SetPermissionBits(data, 0444);  // the first site's normalization save is refused
  WriteBytes(FDir.File("other.xml"), DataFile("14"));
  SiteSettings refused = Site("12", "data.xml", "out");
  SiteSettings unlocking = Site("14", "other.xml", "out");
  SiteSettings writing = Site("12", "data.xml", "out");
  refused.EmpJQZUBCheck = writing.EmpJQZUBCheck = true;
  unlocking.ProjCheck = true;
  const RunResult result =
      Run({refused, unlocking, writing},
          TestWritersWith(&SiteSettings::ProjCheck, [](WriterContext& context) {
            return WriterResult{SetPermissionBits(context.ExportPath + "/../data.xml", 0644)};
          }));
  EXPECT_EQ(result.StatusText, "Processing. 12: Unable to load XML data. 14: OK. 12: OK. Done.");
  EXPECT_TRUE(HasEmployeeExport(data));
  EXPECT_TRUE(CleanedFiles(FLog).empty());
}

// The clean-up goes through its files sorted ignoring case; files whose names differ
// only in case are two files, in a fixed order. Where the file system ignores case they
// are one file, listed once under the name its first site gave.
TEST_F(ProcessingRunTest, CleanUpGoesThroughTheFilesSortedIgnoringCase) {
  std::vector<SiteSettings> sites;
  for (const char* name : {"B.xml", "a.xml", "A.xml"}) {
    WriteBytes(FDir.File(name), DataFile("12"));
    sites.push_back(Site("12", name, "out"));
    sites.back().EmpJQZUBCheck = true;
  }
  Run(sites, TestWriters());
  EXPECT_EQ(
      CleanedFiles(FLog),
      LetterCaseIsIgnored(FDir.Path())
          ? (std::vector<std::string>{FDir.File("a.xml"), FDir.File("B.xml")})
          : (std::vector<std::string>{FDir.File("A.xml"), FDir.File("a.xml"), FDir.File("B.xml")}));
}

// A site that fails keeps the employee export in its data file, and a site that writes
// it takes it out of its own: names that differ in letter case are two files, or, where
// the file system ignores case, one file that both sites use, which keeps its export.
TEST_F(ProcessingRunTest, DataFilesThatDifferInLetterCaseAreTwoFiles) {
  WriteBytes(FDir.File("data.xml"), DataFile("12"));
  WriteBytes(FDir.File("DATA.xml"), DataFile("12"));
  SiteSettings writes = Site("12", "data.xml", "out");
  SiteSettings fails = Site("fail", "DATA.xml", "out");
  writes.EmpJQZUBCheck = fails.EmpJQZUBCheck = true;
  Run({writes, fails}, TestWriters());
  EXPECT_EQ(HasEmployeeExport(FDir.File("data.xml")), LetterCaseIsIgnored(FDir.Path()));
  EXPECT_TRUE(HasEmployeeExport(FDir.File("DATA.xml")));
}

TEST_F(ProcessingRunTest, FailedCleanUpIsReportedAndSkipsTheRemainingFiles) {
  WriteBytes(FDir.File("a.xml"), DataFile("12"));
  WriteBytes(FDir.File("b.xml"), DataFile("14"));
  SiteSettings first = Site("12", "a.xml", "out");
  SiteSettings second = Site("14", "b.xml", "out");
  first.EmpJQZUBCheck = second.EmpJQZUBCheck = true;
  // The first data file becomes read-only after the sites were processed.
  const RunResult result = Run(
      {first, second}, TestWritersWith(&SiteSettings::EmpJQZUBCheck, [](WriterContext& context) {
        const WriterResult written = EmployeeInterfaceOrFailure(context);
        SetPermissionBits(context.ExportPath + "/../a.xml", 0444);
        return written;
      }));
  EXPECT_TRUE(result.CleanupFailed);
  EXPECT_EQ(CleanedFiles(FLog), std::vector<std::string>{FDir.File("a.xml")});
  EXPECT_EQ(FLog.back(), "Employee export processing error");
  EXPECT_TRUE(HasEmployeeExport(FDir.File("a.xml")));
  EXPECT_TRUE(HasEmployeeExport(FDir.File("b.xml")));
}

TEST_F(ProcessingRunTest, EveryLogLineReachesTheLineSink) {
  RecordingHost host(std::vector<SiteSettings>{Site("1", "", "")});
  std::vector<std::string> seen;
  RunOptions options;
  options.OnLogLine = [&](const std::string& line) { seen.push_back(line); };
  ProcessAllSites(host, FDocument, FLog, options);
  EXPECT_EQ(seen, FLog);
}

TEST_F(ProcessingRunTest, OnlyTheCurrentWeeksScheduleFileCountsForTheSite) {
  const auto schedule = [](const std::string& weekType) {
    return "<schedule weektype=\"" + weekType +
           "\"><startdatetime>2024-03-04T04:00</startdatetime><scheduledepts><scheduledept>"
           "<departmentid>12</departmentid></scheduledept></scheduledepts></schedule>";
  };
  SiteSettings site = Site("12", "12.xml", "out");
  site.ScheduleOutCheck = true;

  // No previous week: no "Schedule.Prv", and the site is still OK.
  WriteBytes(FDir.File("12.xml"), "<qorxmlexport>" + schedule("current") + "</qorxmlexport>");
  EXPECT_EQ(Run({site}, TestWriters()).StatusText, "Processing. 12: OK. Done.");
  EXPECT_EQ(DirectoryEntries(FDir.Path() / "out"), std::vector<std::string>{"Schedule.Out"});

  // No current week: the previous week's file is written, the site has failed.
  WriteBytes(FDir.File("12.xml"), "<qorxmlexport>" + schedule("previous") + "</qorxmlexport>");
  EXPECT_EQ(Run({site}, TestWriters()).StatusText, "Processing. 12: Error(s). Done.");
  EXPECT_EQ(DirectoryEntries(FDir.Path() / "out"), std::vector<std::string>{"Schedule.Prv"});

  // "Schedule.Out" that cannot be completed at its close fails the site.
  WriteBytes(FDir.File("12.xml"),
             "<qorxmlexport>" + schedule("current") + schedule("previous") + "</qorxmlexport>");
  const FailingWrites diskFull;
  EXPECT_EQ(Run({site}, TestWriters()).StatusText, "Processing. 12: Error(s). Done.");
  EXPECT_EQ(std::count(FLog.begin(), FLog.end(), "Internal error - file close."), 2);
}

}  // namespace

// A data file whose employee export nests a million elements: the run loads it,
// normalizes and saves it, runs every writer over it and removes the export, without
// any step recursing as deep as the document.
TEST_F(ProcessingRunTest, NothingRecursesOnTheDepthOfTheDocument) {
  constexpr int kDepth = 1'000'000;
  std::string nested;
  nested.reserve(kDepth * 7);
  for (int i = 0; i < kDepth; ++i) nested += "<e>";
  nested += "deep";
  for (int i = 0; i < kDepth; ++i) nested += "</e>";
  const std::string data = FDir.File("deep.xml");
  WriteBytes(data,
             "<qorxmlimport><employees><employeeentry><empid>1</empid><department>"
             "<departmentid>12</departmentid><qualified>true</qualified></department>" +
                 nested + "</employeeentry></employees></qorxmlimport>");
  SiteSettings site = Site("12", "deep.xml", "out");
  site.ScheduleOutCheck = site.ShiftsCheck = site.ScdHrsCheck = site.EmpJQZUBCheck =
      site.ProjCheck = true;
  RunOptions options;
  FHost = std::make_unique<RecordingHost>(std::vector<SiteSettings>{site});
  const RunResult result = ProcessAllSites(*FHost, FDocument, FLog, options);
  EXPECT_EQ(CleanedFiles(FLog), std::vector<std::string>{data});
  EXPECT_EQ(FLog.back(), "Completed export processing");
  EXPECT_EQ(ReadBytes(data), "<qorxmlexport version=\"1.2\"/>\n");
}

// An employee export entry of employee `empId`, qualified in department `deptId`.
std::string QualifiedEmployee(const std::string& empId, const std::string& deptId) {
  return "<employeeentry><empid>" + empId + "</empid><department><departmentid>" + deptId +
         "</departmentid><badge>7</badge><qualified>true</qualified></department>"
         "</employeeentry>";
}

// A data file of department 12 whose employee export holds two employees qualified in
// it: employee `firstEmployee` and employee 2. `root` and `exportElement` as the file has
// them before or after its normalization.
std::string DataFileWithEmployees(const std::string& firstEmployee,
                                  const std::string& root = "qorxmlimport",
                                  const std::string& exportElement = "employees") {
  const auto entry = [](const std::string& empId) { return QualifiedEmployee(empId, "12"); };
  return "<" + root +
         "><schedule weektype=\"current\"><scheduledepts><scheduledept><departmentid>12"
         "</departmentid></scheduledept></scheduledepts></schedule><" +
         exportElement + ">" + entry(firstEmployee) + entry("2") + "</" + exportElement + "></" +
         root + ">";
}

// A new export as the scheduling system drops it, in the export form.
std::string NewExport() { return DataFileWithEmployees("9", "qorxmlexport", "employeeexport"); }

// Replaces the file at `path` by `bytes` as a program dropping a new export does: a new
// file renamed over the old one.
void DropNewExport(const std::string& path, const std::string& bytes) {
  WriteBytes(path + ".new", bytes);
  std::filesystem::rename(path + ".new", path);
}

// A data file that another program replaced while the run was going keeps its employee
// export: its new employees were never written. The file the run holds in memory and
// a file the clean-up loads again are both checked, up to the last moment.
TEST_F(ProcessingRunTest, ADataFileChangedDuringTheRunKeepsItsEmployeeExport) {
  const std::string kept = "Employee export kept in ";
  const std::string changed = ": the file changed during the run";
  for (const std::string replaced : {"a.xml", "b.xml"}) {
    WriteBytes(FDir.File("a.xml"), DataFileWithEmployees("1"));
    WriteBytes(FDir.File("b.xml"), DataFileWithEmployees("3"));
    SiteSettings first = Site("12", "a.xml", "out");
    SiteSettings second = Site("12", "b.xml", "out");
    first.EmpJQZUBCheck = second.EmpJQZUBCheck = second.ProjCheck = true;
    // The last writer of the run: b.xml stays in memory, a.xml is loaded again.
    static std::string gReplaced;
    gReplaced = FDir.File(replaced);
    const RunResult result =
        Run({first, second}, TestWritersWith(&SiteSettings::ProjCheck, [](WriterContext&) {
              DropNewExport(gReplaced, NewExport());
              return WriterResult{true};
            }));
    EXPECT_FALSE(result.CleanupFailed) << replaced;
    EXPECT_EQ(ReadBytes(FDir.File(replaced)), NewExport()) << replaced;
    const std::string other = FDir.File(replaced == "a.xml" ? "b.xml" : "a.xml");
    EXPECT_FALSE(HasEmployeeExport(other)) << replaced;
    EXPECT_NE(std::find(FLog.begin(), FLog.end(), kept + FDir.File(replaced) + changed), FLog.end())
        << replaced;
    EXPECT_EQ(FLog.back(), "Completed export processing") << replaced;
  }
}

// A data file of departments 12 and 14, without shifts, and with an employee qualified
// in each department in its employee export.
std::string DataFileOf12And14() {
  return "<qorxmlexport><schedule weektype=\"current\"><scheduledepts><scheduledept>"
         "<departmentid>12</departmentid></scheduledept><scheduledept><departmentid>14"
         "</departmentid></scheduledept></scheduledepts></schedule><employeeexport>" +
         QualifiedEmployee("1", "12") + QualifiedEmployee("2", "14") +
         "</employeeexport></qorxmlexport>";
}

// A site whose name is no department of its data file finds nothing of its own to write:
// it fails, says so in the log and on standard error, and its data file keeps the
// employee export, since its employees were written nowhere.
TEST_F(ProcessingRunTest, ASiteThatIsNoDepartmentOfItsDataFileFails) {
  const std::string data = FDir.File("data.xml");
  struct Case {
    std::string name;
    bool everyOption;  // otherwise "Shifts.Txt" only
  };
  for (const Case& c : {Case{"99", true}, Case{"Quayside Kitchen", false}}) {
    WriteBytes(data, DataFileOf12And14());
    SiteSettings site = Site(c.name, "data.xml", "out");
    site.ShiftsCheck = true;
    site.ScheduleOutCheck = site.ScdHrsCheck = site.EmpJQZUBCheck = site.ProjCheck = c.everyOption;
    const RunResult result = Run({site}, TestWriters());
    EXPECT_EQ(result.StatusText, "Processing. " + c.name + ": Error(s). Done.");
    ASSERT_EQ(result.Sites.size(), 1u);
    EXPECT_FALSE(result.Sites[0].Succeeded);
    EXPECT_EQ(ReadBytes(FDir.File("out/Shifts.Txt")), "") << c.name;
    const auto notFound =
        std::find(FLog.begin(), FLog.end(), "Department " + c.name + " not found in " + data);
    ASSERT_NE(notFound, FLog.end()) << c.name;
    EXPECT_EQ(*(notFound + 2), "Processing complete") << c.name;
    const std::string diagnostic = "faldine: site " + c.name + ": department: " + data +
                                   ": not in the data file (it has 12, 14)";
    EXPECT_NE(std::find(result.Diagnostics.begin(), result.Diagnostics.end(), diagnostic),
              result.Diagnostics.end())
        << c.name;
    EXPECT_TRUE(HasEmployeeExport(data)) << c.name;
    EXPECT_TRUE(CleanedFiles(FLog).empty()) << c.name;
  }
}

// Sites that share one data file: one that is no department of it loses nothing when the
// others have the employee export removed, and a second run writes no employee again.
TEST_F(ProcessingRunTest, ASiteThatIsNoDepartmentOfASharedFileLeavesItsCleanUpAlone) {
  WriteBytes(FDir.File("data.xml"), DataFileOf12And14());
  std::vector<SiteSettings> sites = {Site("12", "data.xml", "out"), Site("14", "data.xml", "out"),
                                     Site("16", "data.xml", "out")};
  for (SiteSettings& site : sites) site.EmpJQZUBCheck = true;
  const auto employeeLines = [&] {
    const std::string lines = ReadBytes(FDir.File("out/EMPJQZUB.DTX"));
    return std::count(lines.begin(), lines.end(), '\n');
  };
  EXPECT_EQ(Run(sites, TestWriters()).StatusText,
            "Processing. 12: OK. 14: OK. 16: Error(s). Done.");
  EXPECT_FALSE(HasEmployeeExport(FDir.File("data.xml")));
  EXPECT_EQ(employeeLines(), 2);
  Run(sites, TestWriters());
  EXPECT_EQ(employeeLines(), 2);
}

// A data file that the clean-up cannot replace keeps its employee export, so every run
// writes its employees again until it can be: the diagnostic gives the cause and says
// so. A read-only file is refused even to the superuser; a read-only folder is not.
TEST_F(ProcessingRunTest, ADataFileThatCannotBeReplacedSaysItsEmployeesComeAgain) {
  for (const bool readOnlyFolder : {false, true}) {
    const std::string folder = readOnlyFolder ? "folder" : "file";
    SCOPED_TRACE(folder);
    std::filesystem::create_directory(FDir.Path() / folder);
    const std::string data = FDir.File(folder + "/data.xml");
    WriteBytes(data, DataFileWithEmployees("1", "qorxmlexport", "employeeexport"));
    SiteSettings site = Site("12", folder + "/data.xml", "out");
    site.EmpJQZUBCheck = true;
    std::optional<UndeletableFile> held;
    if (readOnlyFolder) {
      held.emplace(data);
      if (held->StillDeletable()) {  // the read-only file was tried: no skip of the test
        std::cout << "A read-only folder is not tried: " << *held->StillDeletable() << '\n';
        continue;
      }
    } else {
      ASSERT_TRUE(SetPermissionBits(data, 0444));
    }
    const RunResult result = Run({site}, TestWriters());
    held.reset();
    EXPECT_TRUE(result.CleanupFailed);
    EXPECT_TRUE(HasEmployeeExport(data));
    const std::string start =
        "faldine: site 12: clean-up: " + data + ": the data file could not be saved: ";
    const std::string end = "; every run will write its employees again until it can be replaced";
    ASSERT_FALSE(result.Diagnostics.empty());
    const std::string& line = result.Diagnostics.back();
    EXPECT_TRUE(line.starts_with(start) && line.ends_with(end) &&
                line.size() > start.size() + end.size())
        << line;
  }
}

// A department the data file holds stays "OK" in a week without any shift of it.
TEST_F(ProcessingRunTest, ADepartmentWithoutShiftsThisWeekIsOK) {
  WriteBytes(FDir.File("data.xml"), DataFileOf12And14());
  SiteSettings site = Site("014", "data.xml", "out");
  site.ShiftsCheck = true;
  EXPECT_EQ(Run({site}, TestWriters()).StatusText, "Processing. 014: OK. Done.");
  EXPECT_EQ(ReadBytes(FDir.File("out/Shifts.Txt")), "");
}

// Permissions changed meanwhile (a backup tool) leave the content as it was: the file is
// cleaned. An import-form file saved by the run's own normalization is the run's own
// version: it is cleaned too, so a second run writes no employee again.
TEST_F(ProcessingRunTest, OnlyAChangeOfContentKeepsTheEmployeeExport) {
  const std::string data = FDir.File("data.xml");
  WriteBytes(data, DataFileWithEmployees("1"));
  SiteSettings site = Site("12", "data.xml", "out");
  site.EmpJQZUBCheck = site.ProjCheck = true;
  const auto chmodDataFile = [](WriterContext& context) {
    return WriterResult{SetPermissionBits(context.ExportPath + "/../data.xml", 0640)};
  };
  for (int run = 0; run < 2; ++run) {
    const RunResult result = Run({site}, TestWritersWith(&SiteSettings::ProjCheck, chmodDataFile));
    EXPECT_EQ(result.StatusText, "Processing. 12: OK. Done.");
  }
  EXPECT_FALSE(HasEmployeeExport(data));
  const std::string lines = ReadBytes(FDir.File("out/EMPJQZUB.DTX"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
}

// The writers only read the document: the clean-up relies on the document still holding
// the data file as it is on disk after every writer of every site has run.
TEST_F(ProcessingRunTest, NoWriterChangesTheDocument) {
  TImportLogger logger;
  const std::string directory = FDir.File("out/");
  std::filesystem::create_directory(directory);
  for (const char* example : {"HarbourXMLOut.xml", "HarbourXMLIn.xml"}) {
    ASSERT_TRUE(FDocument.Load(std::string(FALDINE_EXAMPLES_DIR "/QOR/") + example));
    NormalizeDocument(FDocument);
    ASSERT_TRUE(FDocument.Save(FDir.File("before.xml")));
    for (const std::string deptId : {"12", "14"}) {
      for (const OutputWriter& writer : StandardOutputWriters()) {
        WriterContext context{deptId, logger, directory, directory, FDocument};
        writer.Write(context);
      }
    }
    ASSERT_TRUE(FDocument.Save(FDir.File("after.xml")));
    EXPECT_EQ(ReadBytes(FDir.File("after.xml")), ReadBytes(FDir.File("before.xml"))) << example;
  }
}

// Every file under the directory, by its path there, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), directory).generic_string()] =
        ReadBytes(entry.path());
  }
  return files;
}

// The program keeps the data files' documents in arenas: a run on one writes the files
// a run on the heap writes, through normalizing and saving, every writer, the clean-up on
// the document in memory and on a file loaded again.
TEST_F(ProcessingRunTest, ARunOnADocumentInAnArenaWritesWhatARunOnTheHeapWrites) {
  UseDocumentMemory();
  const auto run = [&](const std::string& name, TXmlDocument& document) {
    std::filesystem::create_directory(FDir.Path() / name);
    std::vector<SiteSettings> sites;
    for (const auto& [deptId, example] : {std::pair{"12", "HarbourXMLIn.xml"},
                                          {"14", "HarbourXMLOut.xml"},
                                          {"14", "HarbourXMLIn.xml"}}) {
      const std::string dataFile = name + "/" + example;
      std::filesystem::copy_file(std::string(FALDINE_EXAMPLES_DIR "/QOR/") + example,
                                 FDir.Path() / dataFile,
                                 std::filesystem::copy_options::overwrite_existing);
      SiteSettings& site =
          sites.emplace_back(Site(deptId, dataFile, name + "/out" + std::to_string(sites.size())));
      site.ScheduleOutCheck = site.ShiftsCheck = site.ScdHrsCheck = true;
      site.EmpJQZUBCheck = site.ProjCheck = true;
    }
    SiteListHost host(sites);
    std::vector<std::string> log;
    return ProcessAllSites(host, document, log, RunOptions()).StatusText;
  };
  TXmlDocument inArena(DocumentStorage::Arena);
  EXPECT_EQ(run("arena", inArena), run("heap", FDocument));
  const std::map<std::string, std::string> written = FilesUnder(FDir.Path() / "arena");
  EXPECT_EQ(written, FilesUnder(FDir.Path() / "heap"));
  // Not two runs that wrote nothing: every writer wrote lines.
  for (const char* file : {"out0/EMPJQZUB.DTX", "out0/PROJ.DTX", "out0/SCDHRS-C.TMP",
                           "out1/Schedule.Out", "out1/Shifts.Txt"}) {
    EXPECT_TRUE(written.contains(file) && !written.at(file).empty()) << file;
  }
}

class OverlappingRunsTest : public ProcessingRunTest {
 protected:
  // A site writing every file of the test writers, with its old files in place.
  SiteSettings WritingSite(const std::string& directory) {
    WriteBytes(FDir.File("data.xml"), DataFile("12", "qorxmlimport"));
    std::filesystem::create_directories(FDir.Path() / "out");
    WriteBytes(FDir.File("out/Shifts.Txt"), "last run's");
    SiteSettings site = Site("12", "data.xml", directory);
    site.ShiftsCheck = site.ScdHrsCheck = site.EmpJQZUBCheck = site.ProjCheck = true;
    return site;
  }

  RunResult RunWaiting(const SiteSettings& site, std::chrono::seconds wait) {
    FHost = std::make_unique<RecordingHost>(std::vector<SiteSettings>{site});
    RunOptions options;
    options.Writers = FWriters;
    options.LockWait = wait;
    options.OnNotice = [this](const std::string& notice) {
      FNotices.push_back(notice);
      if (FOnWaiting) FOnWaiting();
    };
    return ProcessAllSites(*FHost, FDocument, FLog, options);
  }

  std::vector<OutputWriter> FWriters = TestWriters();
  std::vector<std::string> FNotices;
  std::function<void()> FOnWaiting;
};

// A run that finds another run on one of its directories past its wait stops having
// touched nothing: no file deleted, written or normalized.
TEST_F(OverlappingRunsTest, AnotherRunHoldingADirectoryStopsTheRunUntouched) {
  struct Case {
    std::string label;
    std::string locked;       // the directory the other run holds
    std::string destination;  // of the site
    std::chrono::seconds wait;
  };
  const Case cases[] = {
      {"the destination, no wait", "out", "out", std::chrono::seconds(0)},
      {"the destination, waited for", "out", "out", std::chrono::seconds(1)},
      {"the data file's directory", "", "out", std::chrono::seconds(0)},
      {"a destination still to be created", "out/new/deeper", "out/new/deeper",
       std::chrono::seconds(0)},
  };
  for (const Case& c : cases) {
    const SiteSettings site = WritingSite(c.destination);
    const auto before = DirectoryEntries(FDir.Path());
    const std::string data = ReadBytes(FDir.File("data.xml"));
    const std::string locked = c.locked.empty() ? FDir.Path().string() : FDir.File(c.locked);
    FNotices.clear();
    HeldDirectoryLock otherRun(locked);
    EXPECT_TRUE(otherRun.IsHeld()) << "cannot lock " << locked;
    const RunResult result = RunWaiting(site, c.wait);
    EXPECT_TRUE(result.Busy) << c.label;
    EXPECT_EQ(result.StatusText, "Processing stopped: another run is using the same files.")
        << c.label;
    EXPECT_EQ(FHost->Statuses.back(), result.StatusText) << c.label;
    EXPECT_EQ(FLog.back(), "Another run kept " + locked + " busy: nothing was processed")
        << c.label;
    const std::vector<std::string> waited{"Waiting for another run to finish with " + locked};
    EXPECT_EQ(FNotices, c.wait.count() > 0 ? waited : std::vector<std::string>{}) << c.label;
    EXPECT_EQ(DirectoryEntries(FDir.Path()), before) << c.label;
    EXPECT_EQ(DirectoryEntries(FDir.Path() / "out"), std::vector<std::string>{"Shifts.Txt"})
        << c.label;
    EXPECT_EQ(ReadBytes(FDir.File("out/Shifts.Txt")), "last run's") << c.label;
    EXPECT_EQ(ReadBytes(FDir.File("data.xml")), data) << c.label;
    // The site is "Not processed", with the lock's line among its diagnostics.
    ASSERT_EQ(result.Sites.size(), 1u) << c.label;
    EXPECT_EQ(result.Sites[0].Result, "Not processed") << c.label;
    EXPECT_EQ(DiagnosticLines(result.Sites[0]), result.Diagnostics) << c.label;
    EXPECT_EQ(result.Diagnostics,
              std::vector<std::string>{"faldine: site 12: lock: " + AbsolutePath(locked) +
                                       ": another run kept it busy; nothing was processed"})
        << c.label;
  }
}

// A run that finds its directory held says so once, in the log, to the operator and as
// its status, and goes on as soon as the other run lets go.
TEST_F(OverlappingRunsTest, AWaitingRunGoesOnOnceTheOtherRunEnds) {
  const SiteSettings site = WritingSite("out");
  HeldDirectoryLock otherRun(FDir.File("out"));
  EXPECT_TRUE(otherRun.IsHeld());
  FOnWaiting = [&] { otherRun.Release(); };
  const RunResult result = RunWaiting(site, kHangTimeout);
  const std::string waiting = "Waiting for another run to finish with " + FDir.File("out");
  EXPECT_FALSE(result.Busy);
  EXPECT_EQ(result.StatusText, "Processing. 12: OK. Done.");
  EXPECT_EQ(FNotices, std::vector<std::string>{waiting});
  EXPECT_EQ(FLog.front(), waiting);
  EXPECT_EQ(FHost->Statuses[1], waiting);
  EXPECT_NE(ReadBytes(FDir.File("out/Shifts.Txt")), "last run's");
}

// One directory under several names is one lock: the run does not wait for itself.
TEST_F(OverlappingRunsTest, OneDirectoryUnderSeveralNamesIsLockedOnce) {
  if (const auto missing = MissingFeature(PlatformFeature::SymbolicLinks)) GTEST_SKIP() << *missing;

  SiteSettings first = WritingSite("out");
  std::filesystem::create_directory_symlink(FDir.Path() / "out", FDir.Path() / "link");
  SiteSettings second = Site("12", "out/../data.xml", "link");
  SiteSettings third = Site("12", "link/../data.xml", "out/.");
  second.ShiftsCheck = third.ShiftsCheck = true;
  FHost = std::make_unique<RecordingHost>(std::vector<SiteSettings>{first, second, third});
  RunOptions options;
  options.Writers = FWriters;
  options.LockWait = std::chrono::seconds(0);
  const RunResult result = ProcessAllSites(*FHost, FDocument, FLog, options);
  EXPECT_FALSE(result.Busy);
  EXPECT_EQ(result.StatusText, "Processing. 12: OK. 12: OK. 12: OK. Done.");
}

// A directory that cannot be locked at all (here: one still to be created, whose lock
// file is taken by a directory) is named in the log and, for each site that uses it, on
// standard error; the run goes on without its lock, with the result it would have had.
TEST_F(OverlappingRunsTest, ADirectoryThatCannotBeLockedIsReportedAndTheRunGoesOn) {
  const SiteSettings site = WritingSite("out/new");
  const std::string destination = FDir.File("out/new");
  const std::optional<std::string> lockFile = PathLockFile(ResolvedPath(destination));
  if (!lockFile) GTEST_SKIP() << "the lock of a path is no file here";
  std::filesystem::create_directory(*lockFile);
  std::vector<std::string> diagnostics;
  FHost = std::make_unique<RecordingHost>(std::vector<SiteSettings>{site});
  RunOptions options;
  options.Writers = FWriters;
  options.OnDiagnostic = [&](const std::string& line) { diagnostics.push_back(line); };
  const RunResult result = ProcessAllSites(*FHost, FDocument, FLog, options);
  std::filesystem::remove(*lockFile);
  const std::string cause = *lockFile + ": not a regular file";
  EXPECT_EQ(FLog.front(), "Overlapping runs are not prevented for " + destination + ": " + cause);
  EXPECT_EQ(diagnostics,
            std::vector<std::string>{"faldine: site 12: lock: " + destination + ": " + cause});
  EXPECT_EQ(result.StatusText, "Processing. 12: OK. Done.");
  EXPECT_TRUE(result.Sites.at(0).Succeeded);
}

}  // namespace faldine
