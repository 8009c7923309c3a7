// The run report (/report=FILE): one JSON object in UTF-8 that tells a scheduler what a
// run without a window did: when it ran, how it ended, each site with its settings,
// status and diagnostic lines, and each file it wrote. Its schema is
// docs/run-report.schema.json. Each run replaces the file atomically.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "processing/ProcessingRun.h"

namespace faldine {

// What the report is made of.
struct RunRecord {
  std::chrono::system_clock::time_point Started;
  std::chrono::system_clock::time_point Ended;
  std::vector<SiteSettings> Sites;  // as the store gave them, in order
  std::optional<RunResult> Result;  // nothing when no run took place
};

// "2026-12-13T11:46:50+01:00": the time in the local time zone, with its UTC offset.
std::string IsoLocalTime(std::chrono::system_clock::time_point time);

// The report's text. Text that is not valid UTF-8 (a path, a name) is written with
// U+FFFD in place of its invalid bytes.
std::string RunReportJson(const RunRecord& record, int exitStatus);

// Whether the report at `reportPath` would replace a file the run reads or writes: a
// site's data file, an output file the sites' options name, or `storeFile` (the site
// configuration file or the settings store's file; empty for none), however either is
// spelled (see NameTheSameFile).
bool ReportWouldReplaceARunFile(const std::string& reportPath,
                                const std::vector<SiteSettings>& sites,
                                const std::string& storeFile);

// Writes the report to `path`, replacing the file atomically; nothing when it was
// written, else why not.
std::optional<std::string> WriteRunReport(const std::string& path, const RunRecord& record,
                                          int exitStatus);

}  // namespace faldine
