// Times one writer alone on a document loaded beforehand, in this process, and prints
// the processor time it took (user and system, in seconds) on standard output:
//   schedule         "Schedule.Out" and "Schedule.Prv", the two calls a run makes
//   scheduled-hours  "SCDHRS-C.TMP"
//   projection       "PROJ.DTX"
//   employees        "EMPJQZUB.DTX"
// The interface files are appended to, as in a run; an old one is removed first.
// Before the clock starts, a buffer larger than the processor caches is written, so
// that every document is timed with cold caches: a small document's tree, still in
// the caches after its load, would otherwise hide how the writer grows with the size.
#include <charconv>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileSystem.h"
#include "files/OutputFileNames.h"
#include "interface_files/EmployeeInterfaceFile.h"
#include "interface_files/ProjectionFile.h"
#include "interface_files/ScheduledHoursFile.h"
#include "processing/ImportLoggerUnit.h"
#include "processing/WriterContext.h"
#include "schedule_file/ScheduleFile.h"
#include "xml/DocumentArena.h"
#include "xml/XmlDocument.h"

namespace faldine::bench {

namespace {

// A writer of the run, by the name given on the command line.
struct TimedWriter {
  std::string_view Name;
  WriterResult (*Write)(WriterContext&);  // the run's writer
  std::string_view FileName;              // removed before an appending writer runs
};

constexpr TimedWriter kWriters[] = {
    {"schedule", schedule_file::Write, ""},
    {"scheduled-hours", scheduled_hours_file::Write, ScheduledHoursFileName},
    {"projection", projection_file::Write, ProjectionFileName},
    {"employees", employee_interface_file::Write, EmployeeInterfaceFileName},
};

// Calls the writer as a run calls it for one site whose directory is also the export
// path; true when it succeeded (the generated documents hold both weeks and every
// department).
bool RunWriter(const TimedWriter& writer, TXmlDocument& document, const std::string& deptId,
               const std::string& directory) {
  TImportLogger logger;
  WriterContext context{deptId, logger, directory, directory, document};
  return writer.Write(context).Succeeded;
}

// Pushes the loaded document out of the processor caches.
void EvictProcessorCaches() {
  constexpr std::size_t kBytes = std::size_t{256} << 20;
  constexpr std::size_t kCacheLine = 64;
  static std::vector<unsigned char> buffer(kBytes);
  for (std::size_t offset = 0; offset < buffer.size(); offset += kCacheLine) {
    buffer[offset] = static_cast<unsigned char>(offset);
  }
}

const TimedWriter* FindWriter(std::string_view name) {
  for (const TimedWriter& writer : kWriters) {
    if (writer.Name == name) return &writer;
  }
  return nullptr;
}

// Seconds to the microsecond, with '.' whatever the locale.
std::string SecondsText(double seconds) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}

}  // namespace

int TimeWriter(int argc, char** argv) {
  const TimedWriter* writer = argc == 5 ? FindWriter(argv[1]) : nullptr;
  if (writer == nullptr) {
    std::fputs(
        "usage: time_writer schedule|scheduled-hours|projection|employees DOCUMENT DEPARTMENT "
        "OUTDIR\n",
        stderr);
    return 2;
  }
  UseDocumentMemory();
  TXmlDocument document(kDataFileStorage);  // as the program keeps it
  if (!document.Load(argv[2])) {
    std::fprintf(stderr, "time_writer: %s could not be loaded\n", argv[2]);
    return 1;
  }
  const std::string directory = IncludeTrailingPathDelimiter(argv[4]);
  if (!writer->FileName.empty()) RemoveFileIfPresent(directory + std::string(writer->FileName));
  EvictProcessorCaches();
  const std::clock_t started = std::clock();
  const bool written = RunWriter(*writer, document, argv[3], directory);
  const double seconds = static_cast<double>(std::clock() - started) / CLOCKS_PER_SEC;
  if (!written) {
    std::fprintf(stderr, "time_writer: the %s writer failed for department %s in %s\n", argv[1],
                 argv[3], argv[4]);
    return 1;
  }
  std::printf("%s\n", SecondsText(seconds).c_str());
  return 0;
}

}  // namespace faldine::bench

int main(int argc, char** argv) { return faldine::bench::TimeWriter(argc, argv); }
