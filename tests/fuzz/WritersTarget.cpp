// The writers: on any data file, with any one write of the file layer failing as on a
// full disk, no writer reports success for a file it could not write, and the employee
// export is never given up for lines that did not reach their file.
//
// The input is a data file, brought into the export form as a run does. Every writer
// runs on it for a department the input names (its first "departmentid", else "12").
// The input's hash chooses which write fails; past the last write nothing fails.
#include <cerrno>
#include <exception>
#include <functional>

#include "FuzzSupport.h"
#include "files/OutputFileNames.h"
#include "interface_files/EmployeeInterfaceFile.h"
#include "interface_files/ProjectionFile.h"
#include "interface_files/ScheduledHoursFile.h"
#include "interface_files/ShiftsFile.h"
#include "processing/ProcessingRun.h"
#include "schedule_file/ScheduleFile.h"
#include "xml/InputDocument.h"
#include "xml/XmlNodeText.h"

namespace faldine {

namespace {

// The writes of a small document: about one per file. A few more numbers than files,
// so that inputs where nothing fails come up as well.
constexpr unsigned kWriteChoices = 8;

unsigned gWriteCount = 0;
unsigned gFailingWrite = 0;  // the number of the write that fails, counted from 1
bool gWriteFailed = false;

std::ptrdiff_t WriteOrFail(NativeFile file, const void* buffer, std::size_t count) {
  if (++gWriteCount == gFailingWrite) {
    gWriteFailed = true;
    errno = ENOSPC;
    return -1;
  }
  return WriteToFile(file, buffer, count);
}

unsigned FailingWriteOf(std::string_view input) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (const char c : input) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash % kWriteChoices + 1;
}

// Runs one writer. An exception is a failure the run reports ("Error").
bool Succeeded(const std::function<bool()>& writer) {
  gWriteFailed = false;
  try {
    return writer();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const TempDir directory;
  const std::string_view input = InputBytes(data, size);
  TXmlDocument document;
  if (!document.Load(WriteInputFile(directory, "data.xml", input))) return 0;
  NormalizeDocument(document);

  std::string deptId = SelectNodeText(document.DocumentElement(), "//departmentid");
  if (deptId.empty()) deptId = "12";
  const std::string outputDirectory = IncludeTrailingPathDelimiter(directory.Path().string());
  TImportLogger logger;

  bool employeesWritten = false;
  const std::function<bool()> writers[] = {
      [&] {
        return WriteScheduleFile(outputDirectory + std::string(ScheduleOutFileName),
                                 CurrentScheduleXPath, deptId, logger, document);
      },
      [&] {
        return WriteScheduleFile(outputDirectory + std::string(SchedulePrvFileName),
                                 PreviousScheduleXPath, deptId, logger, document);
      },
      [&] { return WriteShiftsFile(deptId, logger, outputDirectory, document); },
      [&] { return WriteScheduledHoursFile(deptId, logger, outputDirectory, document); },
      [&] {
        return WriteEmployeeInterfaceFile(deptId, logger, outputDirectory, document,
                                          employeesWritten);
      },
      [&] { return WriteProjectionFile(deptId, logger, outputDirectory, document); },
  };

  gWriteCount = 0;
  gFailingWrite = FailingWriteOf(input);
  const WriteFunction previous = SetWriteFunction(WriteOrFail);
  for (const std::function<bool()>& writer : writers) {
    employeesWritten = false;
    Require(!(Succeeded(writer) && gWriteFailed), "a writer whose write failed does not succeed");
    Require(!(employeesWritten && gWriteFailed),
            "the employee export stays when an employee line was not written");
  }
  SetWriteFunction(previous);
  return 0;
}

}  // namespace faldine
