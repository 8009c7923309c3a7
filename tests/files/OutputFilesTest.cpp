// Every writer writes its file only as a regular file in the destination directory, and
// the run's writers tell which operation on their file failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <future>
#include <optional>

#include "PlatformTestSupport.h"
#include "TestFiles.h"
#include "files/AnsiTextFile.h"
#include "files/FileAccess.h"
#include "files/FileSystem.h"
#include "interface_files/EmployeeInterfaceFile.h"
#include "interface_files/ProjectionFile.h"
#include "interface_files/ScheduledHoursFile.h"
#include "interface_files/ShiftsFile.h"
#include "schedule_file/ScheduleFile.h"
#include "xml/InputDocument.h"

namespace faldine {

namespace {

// Data for every writer: department 12 in both weeks with one shift, and one employee.
constexpr std::string_view kDocument = R"(<qorxmlexport>
<schedule weektype="current"><startdatetime>2024-03-04T04:00:00</startdatetime>
  <scheduledepts><scheduledept><departmentid>12</departmentid></scheduledept></scheduledepts>
  <scheduleemployees><scdemployee><schedulename>Name</schedulename><empid>1234</empid>
    <employeeshifts><empdept><deptid>12</deptid><badge>77</badge><shift>
      <startdt>2024-03-05T06:00</startdt><finishdt>2024-03-05T10:15</finishdt>
      <length>4.25</length><paidbreaks>0</paidbreaks><unpaidbreaks>0</unpaidbreaks>
      <primarystation>3</primarystation>
      <segment><startdt>2024-03-05T06:00</startdt><finishdt>2024-03-05T10:15</finishdt>
        <segstation>GRILL</segstation><seglength>4.25</seglength></segment>
    </shift></empdept></employeeshifts>
  </scdemployee></scheduleemployees>
</schedule>
<schedule weektype="previous"><startdatetime>2024-02-26T04:00:00</startdatetime>
  <scheduledepts><scheduledept><departmentid>12</departmentid></scheduledept></scheduledepts>
</schedule>
<employeeexport><employeeentry><empid>1234</empid><lastname>Name</lastname>
  <department><departmentid>12</departmentid><badge>7</badge><qualified>true</qualified>
  </department>
</employeeentry></employeeexport>
</qorxmlexport>)";

using Writer = std::function<bool(const std::string& directory, TImportLogger& logger,
                                  TXmlDocument& document)>;

// One writer under test. It pairs the file name the writer makes in the destination directory with
// a uniform call to that writer and the exact message the writer logs when opening fails. The
// tests walk kOutputFiles so that every writer gets the same checks.
struct OutputFile {
  std::string_view Name;
  // Takes the destination directory, the logger and the loaded document, and returns whether the
  // file was written. The tests expect false whenever the file's path is not a regular file.
  Writer Write;
  // The message the writer logs when it cannot open its file in `directory`.
  std::function<std::string(const std::string& directory)> OpenFailure;
};

// Fits WriteScheduleFile to the Writer shape. The path is the directory, a slash and `name`; the
// department is always "12"; and `week` picks which schedule is written, the current or previous
// XPath as kOutputFiles passes it.
Writer ScheduleFileWriter(std::string_view name, std::string_view week) {
  // Captures `name` and `week` by value, since the lambda is stored and outlives this call. In
  // kOutputFiles both views refer to string literals or named constants, so they stay valid.
  return [=](const std::string& directory, TImportLogger& logger, TXmlDocument& document) {
    return WriteScheduleFile(directory + "/" + std::string(name), week, "12", logger, document);
  };
}

using DepartmentWriter = bool (*)(const std::string& deptId, TImportLogger& logger,
                                  const std::string& directory, TXmlDocument& document);

// Fits a writer that takes the department first and the directory third to the Writer shape,
// always for department "12". The function pointer is copied into the lambda.
Writer ForDepartment12(DepartmentWriter write) {
  return [write](const std::string& directory, TImportLogger& logger, TXmlDocument& document) {
    return write("12", logger, directory, document);
  };
}

bool WriteEmployeeInterfaceFile12(const std::string& directory, TImportLogger& logger,
                                  TXmlDocument& document) {
  // WriteEmployeeInterfaceFile's out flag needs a variable, but only the returned bool decides
  // success here.
  bool employeesWritten = false;
  return WriteEmployeeInterfaceFile("12", logger, directory, document, employeesWritten);
}

// Both schedule files log this text, differing only in the name. It never mentions the directory,
// so their OpenFailure lambdas ignore their argument.
std::string ScheduleFileOpenFailure(std::string_view name) {
  return "Unable to access schedule information file " + std::string(name) +
         ". File will not be created/updated.";
}

// Six writers, one per file name; every test that walks this table checks each of them.
const OutputFile kOutputFiles[] = {
    {"Schedule.Out", ScheduleFileWriter("Schedule.Out", CurrentScheduleXPath),
     [](const std::string&) { return ScheduleFileOpenFailure("Schedule.Out"); }},
    {"Schedule.Prv", ScheduleFileWriter("Schedule.Prv", PreviousScheduleXPath),
     [](const std::string&) { return ScheduleFileOpenFailure("Schedule.Prv"); }},
    {"Shifts.Txt", ForDepartment12(WriteShiftsFile),
     [](const std::string& directory) {
       // Compared with the second-to-last log line. For example, directory "/d" with '/' as
       // delimiter gives: Unable to create dept file: "/d/Shifts.Txt"
       return "Unable to create dept file: \"" + directory + kPathDelimiter + "Shifts.Txt\"";
     }},
    {"SCDHRS-C.TMP", ForDepartment12(WriteScheduledHoursFile),
     [](const std::string& directory) {
       return "Error: Unable to open output file \"" + directory + kPathDelimiter +
              "SCDHRS-C.TMP\" Exporting to \"SCDHRS-C.TMP\"";
     }},
    {"PROJ.DTX", ForDepartment12(WriteProjectionFile),
     [](const std::string& directory) {
       // This writer's message names the directory only, not the file.
       return "Unable to create export path \"" + directory + "\"";
     }},
    {"EMPJQZUB.DTX", WriteEmployeeInterfaceFile12,
     [](const std::string& directory) {
       // Matched character for character, so this text must stay identical to what the writer
       // logs, spacing included.
       return "Critical error crreating EMPJQZUB file for department 12 in directory" + directory;
     }},
};

// Data every writer fails on for department 12, each on entries of its own: no
// department in the schedule (the schedule file, "PROJ.DTX"), a shift whose start is no
// date-time ("Shifts.Txt"), a schedule without start ("SCDHRS-C.TMP") and an employee
// whose hire date is no date ("EMPJQZUB.DTX").
constexpr std::string_view kFailingEntriesDocument = R"(<qorxmlexport>
<schedule weektype="current">
  <scheduleemployees><scdemployee><schedulename>Name</schedulename><empid>1234</empid>
    <employeeshifts><empdept><deptid>12</deptid><shift><startdt>soon</startdt></shift>
    </empdept></employeeshifts>
  </scdemployee></scheduleemployees>
</schedule>
<employeeexport><employeeentry><empid>1234</empid><hiredate>soon</hiredate>
  <department><departmentid>12</departmentid><qualified>true</qualified></department>
</employeeentry></employeeexport>
</qorxmlexport>)";

// A writer of the run and the file whose failure it reports.
struct RunWriter {
  // Joined to the directory with kPathDelimiter to build the path expected in a FileFailure.
  std::string_view FileName;
  WriterResult (*Write)(WriterContext&);
};

// Five run writers; the previous-week schedule file appears only in kOutputFiles.
const RunWriter kRunWriters[] = {
    {"Schedule.Out", schedule_file::Write},           {"Shifts.Txt", shifts_file::Write},
    {"SCDHRS-C.TMP", scheduled_hours_file::Write},    {"PROJ.DTX", projection_file::Write},
    {"EMPJQZUB.DTX", employee_interface_file::Write},
};

// Runs the writer on a thread. When it is still waiting after kHangTimeout (opening a
// FIFO for writing waits for a reader), the test fails and a reader opens the FIFO, so
// that the writer goes on and the test ends.
bool RunWithoutWaiting(const std::function<bool()>& write, const std::string& path) {
  // std::launch::async forces a separate thread, so wait_for can time out instead of the writer
  // running lazily inside get().
  std::future<bool> result = std::async(std::launch::async, write);
  if (result.wait_for(kHangTimeout) != std::future_status::timeout) return result.get();
  ADD_FAILURE() << "the writer waits for a reader of " << path;
  // Opening the FIFO for reading gives the blocked writer its partner, so get() returns. The
  // reader stays open until the writer has finished.
  const NativeFile reader = OpenFileForReading(path);
  const bool written = result.get();
  CloseFile(reader);
  return written;
}

class OutputFilesTest : public ::testing::Test {
 protected:
  // Each test starts with kDocument loaded and every log line collected in FLog. The logger is
  // pointed at FLog before any writer runs, because the tests read the last log lines.
  OutputFilesTest() {
    FLogger.SetLogList(&FLog);
    // The data file sits in FData, a directory of its own, apart from every destination directory
    // the tests list.
    WriteBytes(FData.File("data.xml"), kDocument);
    EXPECT_TRUE(FDocument.Load(FData.File("data.xml")));
  }

  // Calls the writer for department 12 with `directory` as the site's directory and the
  // export path. A writer that raises because it could not complete its file gives the
  // failure its exception carries, as the run keeps it.
  WriterResult Run(const RunWriter& writer, const std::string& directory) {
    const std::string deptId = "12";
    // The site directory gets a trailing delimiter: "/tmp/x" becomes "/tmp/x/". The export path is
    // passed as given.
    const std::string siteDirectory = IncludeTrailingPathDelimiter(directory);
    WriterContext context{deptId, FLogger, siteDirectory, directory, FDocument};
    // A writer that throws EInOutError yields the same kind of result as one that returns failure:
    // not succeeded, carrying the exception's FileFailure.
    try {
      return writer.Write(context);
    } catch (const EInOutError& error) {
      return {false, error.Failure()};
    }
  }

  TempDir FData;
  TXmlDocument FDocument;
  TImportLogger FLogger;
  // Every line the logger writes, in order. The first test clears it before each writer call.
  std::vector<std::string> FLog;
};

// For every writer and every kind of non-regular entry at the file's path, the writer must fail.
// It must log its open failure followed by a line naming the path and the kind, and leave the file
// outside the destination untouched.
TEST_F(OutputFilesTest, EveryWriterRefusesAnythingButARegularFile) {
  // Compared byte for byte afterwards, so any write through a link would show.
  const std::string kept = "a file outside the directory\r\n";
  struct Kind {
    std::string_view Word;
    std::function<void(const std::string& path, const std::string& outside)> Make;
    std::optional<PlatformFeature> Needs;
  };
  const Kind kinds[] = {
      {"FIFO", [](const std::string& path, const std::string&) { ASSERT_TRUE(MakeFifo(path)); },
       PlatformFeature::SpecialFiles},
      {"symbolic link",
       [](const std::string& path, const std::string& outside) {
         // A link to an existing file outside the destination; writing through it would change
         // `kept`.
         std::filesystem::create_symlink(outside, path);
       },
       PlatformFeature::SymbolicLinks},
      {"symbolic link",
       [](const std::string& path, const std::string& outside) {
         // A dangling link. Creating its target would add kept.txt.new to `elsewhere`, which the
         // listing below would show.
         std::filesystem::create_symlink(outside + ".new", path);  // to a missing file
       },
       PlatformFeature::SymbolicLinks},
      {"directory",
       [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
       std::nullopt},
      {"socket", [](const std::string& path, const std::string&) { ASSERT_TRUE(MakeSocket(path)); },
       PlatformFeature::SpecialFiles},
  };
  for (const OutputFile& file : kOutputFiles) {
    for (const Kind& kind : kinds) {
      // Kinds the platform cannot make are skipped rather than failed.
      if (kind.Needs && MissingFeature(*kind.Needs)) continue;  // the platform has no such file
      SCOPED_TRACE(std::string(file.Name) + " as a " + std::string(kind.Word));
      TempDir destination;
      TempDir elsewhere;
      const std::string directory = destination.Path().string();
      const std::string path = destination.File(file.Name);
      const std::string outside = elsewhere.File("kept.txt");
      WriteBytes(outside, kept);
      kind.Make(path, outside);
      FLog.clear();

      // Runs on a thread because opening a FIFO for writing can wait for a reader.
      EXPECT_FALSE(
          RunWithoutWaiting([&] { return file.Write(directory, FLogger, FDocument); }, path));
      // The two checks below read the last two lines, so at least two are required.
      ASSERT_GE(FLog.size(), 2u);
      EXPECT_EQ(FLog[FLog.size() - 2], file.OpenFailure(directory));
      EXPECT_EQ(FLog.back(), "Not a regular file: " + path + " (" + std::string(kind.Word) + ")");
      EXPECT_EQ(ReadBytes(outside), kept);
      // Only kept.txt may remain in `elsewhere`; a created link target would add an entry.
      EXPECT_EQ(DirectoryEntries(elsewhere.Path()), std::vector<std::string>{"kept.txt"});
    }
  }
}

// Only the file's own path must be a regular file. A destination directory that is itself a
// symbolic link is written through.
TEST_F(OutputFilesTest, ADestinationDirectoryThatIsALinkIsWrittenThrough) {
  if (const auto missing = MissingFeature(PlatformFeature::SymbolicLinks)) GTEST_SKIP() << *missing;

  TempDir real;
  TempDir links;
  const std::string directory = links.File("destination");
  std::filesystem::create_symlink(real.Path(), directory);
  std::vector<std::string> names;
  for (const OutputFile& file : kOutputFiles) {
    EXPECT_TRUE(file.Write(directory, FLogger, FDocument)) << file.Name;
    EXPECT_FALSE(ReadBytes(real.Path() / file.Name).empty()) << file.Name;
    names.emplace_back(file.Name);
  }
  // Sorted so the expected list can be compared with the directory's entries.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(DirectoryEntries(real.Path()), names);
}

// For each run writer and each injected fault, checks Succeeded. It also checks that Failure holds
// the path built from directory and FileName plus the cause, or nothing when the writer succeeds.
TEST_F(OutputFilesTest, AWritersResultNamesTheFileOperationThatFailedFirst) {
  enum class Fault { None, NoDirectory, DirectoryInThePlace, FullDisk };
  struct Case {
    std::string_view Label;
    Fault Injected;
    std::string Cause;  // empty: the writer succeeds
  };
  const Case cases[] = {
      {"written", Fault::None, ""},
      {"the directory is missing", Fault::NoDirectory, std::strerror(ENOENT)},
      {"a directory has the file's name", Fault::DirectoryInThePlace,
       "Not a regular file (directory)"},
      {"every write fails", Fault::FullDisk, std::strerror(ENOSPC)},
  };
  for (const RunWriter& writer : kRunWriters) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(writer.FileName) + ": " + std::string(c.Label));
      TempDir destination;
      // "missing" is never created inside the TempDir, so opening any file in it fails with
      // ENOENT.
      const std::string directory = c.Injected == Fault::NoDirectory ? destination.File("missing")
                                                                     : destination.Path().string();
      const std::string path = directory + kPathDelimiter + std::string(writer.FileName);
      if (c.Injected == Fault::DirectoryInThePlace) std::filesystem::create_directory(path);
      // Held in an optional so failing writes are active only in the FullDisk case, until the end
      // of this iteration.
      std::optional<FailingWrites> fullDisk;
      if (c.Injected == Fault::FullDisk) fullDisk.emplace();

      const WriterResult result = Run(writer, directory);
      EXPECT_EQ(result.Succeeded, c.Cause.empty());
      EXPECT_EQ(result.Failure,
                c.Cause.empty() ? std::nullopt : std::optional(FileFailure{path, c.Cause}));
    }
  }
}

// With kFailingEntriesDocument each writer fails on its data rather than on a file operation. The
// result therefore fails without a FileFailure.
TEST_F(OutputFilesTest, AWriterThatFailsOnItsEntriesNamesNoFile) {
  WriteBytes(FData.File("failing.xml"), kFailingEntriesDocument);
  // Load is called again on the fixture's document, which the constructor loaded with kDocument.
  ASSERT_TRUE(FDocument.Load(FData.File("failing.xml")));
  for (const RunWriter& writer : kRunWriters) {
    TempDir destination;
    const WriterResult result = Run(writer, destination.Path().string());
    EXPECT_FALSE(result.Succeeded) << writer.FileName;
    EXPECT_EQ(result.Failure, std::nullopt) << writer.FileName;
  }
}

}  // namespace

}  // namespace faldine
