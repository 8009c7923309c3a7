// Times the schedule file writer alone: the two calls a processing run makes for one
// site ("Schedule.Out" of the current week, "Schedule.Prv" of the previous week) on a
// document loaded beforehand, in this process, with a steady clock. Prints the elapsed
// seconds on standard output.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <string>

#include "files/FileSystem.h"
#include "files/OutputFileNames.h"
#include "processing/ImportLoggerUnit.h"
#include "schedule_file/ScheduleFile.h"
#include "xml/InputDocument.h"
#include "xml/XmlDocument.h"

namespace {

// Both weeks' files into `outputDirectory`, as the run writes them; true when both
// calls succeeded (the generated documents hold both weeks and every department).
bool WriteBothWeeks(TXmlDocument& document, const std::string& deptId,
                    const std::string& outputDirectory) {
  TImportLogger logger;
  const std::string directory = IncludeTrailingPathDelimiter(outputDirectory);
  const bool current = WriteScheduleFile(directory + std::string(ScheduleOutFileName),
                                         CurrentScheduleXPath, deptId, logger, document);
  const bool previous = WriteScheduleFile(directory + std::string(SchedulePrvFileName),
                                          PreviousScheduleXPath, deptId, logger, document);
  return current && previous;
}

// Seconds to the microsecond, with '.' whatever the locale.
std::string SecondsText(std::chrono::steady_clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, seconds, std::chars_format::fixed, 6);
  return std::string(text, result.ptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: time_schedule_writer DOCUMENT DEPARTMENT OUTDIR\n", stderr);
    return 2;
  }
  TXmlDocument document;
  if (!document.Load(argv[1])) {
    std::fprintf(stderr, "time_schedule_writer: %s could not be loaded\n", argv[1]);
    return 1;
  }
  const auto started = std::chrono::steady_clock::now();
  const bool written = WriteBothWeeks(document, argv[2], argv[3]);
  const auto elapsed = std::chrono::steady_clock::now() - started;
  if (!written) {
    std::fprintf(stderr, "time_schedule_writer: a schedule file for department %s in %s failed\n",
                 argv[2], argv[3]);
    return 1;
  }
  std::printf("%s\n", SecondsText(elapsed).c_str());
  return 0;
}
