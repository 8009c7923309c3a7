/*
 * Builds the run report's JSON from a RunRecord and writes it. Site i is paired with the run's
 * i-th outcome when the run got that far. The listed files are those the sites' options name, each
 * absolute path once, that were modified at or after the run's start, each with its size and line
 * count. ReportWouldReplaceARunFile uses the same file list, adding the data files and the store's
 * file, so a caller can refuse a report path that names any of them. Times are local, with a
 * numeric UTC offset.
 */
#include "app/RunReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "app/JQParamEvalUnit.h"
#include "files/AtomicSave.h"
#include "files/FileSystem.h"
#include "files/OutputFileNames.h"
#include "settings/SiteSettingNames.h"
#include "text/TextUtils.h"

namespace faldine {

namespace {

using json = nlohmann::ordered_json;

// The site's destination, made absolute; empty when it is not set.
std::string AbsoluteSetting(const std::string& setting) { return AbsolutePath(Trim(setting)); }

// Each entry of kCheckSettingNames pairs a member pointer, tested for truth on the site, with its
// key; the keys come out in the table's order.
json OptionNames(const SiteSettings& site) {
  json names = json::array();
  for (const CheckSettingName& option : kCheckSettingNames) {
    if (site.*option.Field) names.push_back(option.Key);
  }
  return names;
}

// A null outcome marks a site the run never reached: status "Not processed" and an empty
// diagnostics list.
json SiteJson(const SiteSettings& site, const SiteOutcome* outcome) {
  return {
      {"name", std::string(Trim(site.SiteName))},
      {"data_file", AbsoluteSetting(site.XMLExportPath)},
      {"destination", AbsoluteSetting(site.DestinationDirectory)},
      {"options", OptionNames(site)},
      {"status", outcome != nullptr ? outcome->Result : "Not processed"},
      {"diagnostics", outcome != nullptr ? DiagnosticLines(*outcome) : std::vector<std::string>{}},
  };
}

// The files the sites' options name, each once: the site's own files in its
// destination, the interface files in the first site's.
std::vector<std::string> OutputFilesOf(const std::vector<SiteSettings>& sites) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  const auto add = [&](std::string_view directory, std::string_view name) {
    // A site without a destination names no file.
    if (Trim(directory).empty()) return;
    const std::string path =
        AbsolutePath(IncludeTrailingPathDelimiter(Trim(directory)) + std::string(name));
    // The set drops repeats and the vector keeps the order of first mention, so two sites sharing
    // a destination list its schedule file once.
    if (seen.insert(path).second) files.push_back(path);
  };
  // Interface files all go to the first site's destination; with no sites the loop does not run.
  const std::string exportPath = sites.empty() ? "" : sites.front().DestinationDirectory;
  for (const SiteSettings& site : sites) {
    if (site.ScheduleOutCheck) add(site.DestinationDirectory, ScheduleOutFileName);
    if (site.ScheduleOutCheck) add(site.DestinationDirectory, SchedulePrvFileName);
    if (site.ShiftsCheck) add(site.DestinationDirectory, ShiftsFileName);
    if (site.ScdHrsCheck) add(exportPath, ScheduledHoursFileName);
    if (site.EmpJQZUBCheck) add(exportPath, EmployeeInterfaceFileName);
    if (site.ProjCheck) add(exportPath, ProjectionFileName);
  }
  return files;
}

// The number of line feeds in the file; nothing when it cannot be read.
std::optional<std::uint64_t> CountLines(const std::string& path) {
  const ReadOnlyFile file(path);
  // Reads 64 KiB at a time at increasing offsets until a read returns no bytes; a last line
  // without a line feed is not counted.
  std::vector<char> buffer(1 << 16);
  std::uint64_t lines = 0;
  for (std::uint64_t offset = 0;;) {
    const std::optional<std::size_t> count = file.ReadAt(offset, buffer.data(), buffer.size());
    // A failed read, even after some chunks were counted, makes the whole count unknown.
    if (!count) return std::nullopt;
    if (*count == 0) return lines;
    lines += static_cast<std::uint64_t>(std::count(buffer.begin(), buffer.begin() + *count, '\n'));
    offset += *count;
  }
}

// The output files the run wrote: those the options name that were modified since it
// started.
json FilesJson(const RunRecord& record) {
  json files = json::array();
  if (!record.Result) return files;
  // Truncated to whole seconds for comparison with ModifiedSeconds, so a file modified in the same
  // second as the start is listed.
  const std::int64_t started =
      std::chrono::duration_cast<std::chrono::seconds>(record.Started.time_since_epoch()).count();
  for (const std::string& path : OutputFilesOf(record.Sites)) {
    const std::optional<FileIdentity> identity = IdentityOf(path);
    if (!identity || identity->ModifiedSeconds < started) continue;
    const std::optional<std::uint64_t> lines = CountLines(path);
    // A file that cannot be read once its identity is known is left out.
    if (!lines) continue;
    files.push_back({{"path", path}, {"bytes", identity->Size}, {"lines", *lines}});
  }
  return files;
}

// "+01:00": how far the local time `local` of the instant `instant` is ahead of UTC.
// Computed from both rather than with strftime's "%z", which on Windows gives the zone's
// name.
std::string UtcOffsetText(const std::tm& local, std::time_t instant) {
  using namespace std::chrono;
  // Reads the local broken-down time as if it were UTC; its distance from the true instant is the
  // offset. Example: 12:30 local at 11:30 UTC gives 60 minutes, "+01:00".
  const sys_days localDay = year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday;
  const sys_seconds localAsUtc =
      localDay + hours(local.tm_hour) + minutes(local.tm_min) + seconds(local.tm_sec);
  const int offset =
      static_cast<int>(round<minutes>(localAsUtc - system_clock::from_time_t(instant)).count());
  // Sign and magnitude are handled apart so that -90 minutes gives "-01:30".
  const int magnitude = offset < 0 ? -offset : offset;
  char text[16];
  std::snprintf(text, sizeof text, "%c%02d:%02d", offset < 0 ? '-' : '+', magnitude / 60,
                magnitude % 60);
  return text;
}

}  // namespace

std::string IsoLocalTime(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
  // The program has one thread: localtime's shared result is safe here.
  const std::tm* local = std::localtime(&seconds);
  char text[40];
  // strftime returns 0 when the text does not fit; either failure gives an empty time.
  if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", local) == 0) {
    return {};
  }
  return text + UtcOffsetText(*local, seconds);
}

std::string RunReportJson(const RunRecord& record, int exitStatus) {
  json sites = json::array();
  for (std::size_t index = 0; index < record.Sites.size(); ++index) {
    // Sites beyond the result's list, or every site when nothing ran, get no outcome.
    const bool ran = record.Result && index < record.Result->Sites.size();
    sites.push_back(SiteJson(record.Sites[index], ran ? &record.Result->Sites[index] : nullptr));
  }
  const json report = {
      {"version", GetVersionText(false)},
      {"started", IsoLocalTime(record.Started)},
      {"ended", IsoLocalTime(record.Ended)},
      {"exit_status", exitStatus},
      {"final_status", record.Result ? record.Result->StatusText : ""},
      {"sites", sites},
      {"files", FilesJson(record)},
  };
  // Without the replace handler, dump would throw on invalid UTF-8; ensure_ascii false keeps other
  // non-ASCII text as UTF-8.
  return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool ReportWouldReplaceARunFile(const std::string& reportPath,
                                const std::vector<SiteSettings>& sites,
                                const std::string& storeFile) {
  std::vector<std::string> runFiles = OutputFilesOf(sites);
  // Data files are added as written, only trimmed; matching other spellings is left to
  // NameTheSameFile.
  for (const SiteSettings& site : sites) runFiles.emplace_back(Trim(site.XMLExportPath));
  runFiles.push_back(storeFile);
  return std::any_of(runFiles.begin(), runFiles.end(),
                     [&](const std::string& file) { return NameTheSameFile(reportPath, file); });
}

std::optional<std::string> WriteRunReport(const std::string& path, const RunRecord& record,
                                          int exitStatus) {
  if (WriteFileAtomically(path, RunReportJson(record, exitStatus))) return std::nullopt;
  return std::strerror(errno);
}

}  // namespace faldine
