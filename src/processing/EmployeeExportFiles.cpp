/*
 * Tracks, for each data file key, how the run's sites ended their employee writer and which file
 * versions the run has loaded and saved. Count, Loaded and Saved record this state in one map, and
 * each of them creates the entry on first use. Unchanged and CleanUpList only read the map.
 */
#include "processing/EmployeeExportFiles.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "files/FileAccess.h"
#include "text/TextUtils.h"

namespace faldine {

std::string DataFileKey(std::string_view path) {
  const std::string spelled(path);
  // When FinalPath gives no value, the path as spelled becomes the key.
  return FinalPath(spelled).value_or(spelled);
}

void EmployeeExportFiles::Count(const std::string& key, std::string_view path,
                                EmployeeWriterOutcome outcome) {
  // The entry is created even for a NotFinished outcome, so a file is known from its first site
  // on.
  DataFile& file = FFiles[key];
  switch (outcome) {
    case EmployeeWriterOutcome::NotFinished:
      // Nothing ever clears this flag, so a single unfinished site keeps the file off the clean-up
      // list.
      file.HeldBack = true;
      break;
    case EmployeeWriterOutcome::Finished:
      file.DepartmentFound = true;
      [[fallthrough]];
    case EmployeeWriterOutcome::FinishedWithoutDepartment:
      if (file.Path.empty()) file.Path = path;
      break;
    case EmployeeWriterOutcome::FinishedThenRaised:
      break;  // its lines were written, but a raising site queues nothing
  }
}

void EmployeeExportFiles::Loaded(const std::string& key, const FileIdentity& version) {
  DataFile& file = FFiles[key];
  // The first load only records its version; any later load of a different version marks the file
  // changed for the rest of the run.
  if (file.Version && *file.Version != version) file.Changed = true;
  file.Version = version;
}

void EmployeeExportFiles::Saved(const std::string& key, const FileIdentity& version) {
  // A save moves the known version on without marking a change, so a later load of that same saved
  // file still matches.
  FFiles[key].Version = version;
}

bool EmployeeExportFiles::Unchanged(const std::string& key,
                                    const std::optional<FileIdentity>& current) const {
  const auto found = FFiles.find(key);
  // False for an unknown key, a file with no recorded version, or a current version that is
  // missing.
  return found != FFiles.end() && !found->second.Changed && found->second.Version && current &&
         *found->second.Version == *current;
}

std::vector<EmployeeExportFiles::QueuedFile> EmployeeExportFiles::CleanUpList() const {
  std::vector<QueuedFile> files;
  for (const auto& [key, file] : FFiles) {
    if (file.DepartmentFound && !file.HeldBack) files.push_back({file.Path, key});
  }
  // The key orders paths that are equal as texts.
  std::sort(files.begin(), files.end(), [](const QueuedFile& a, const QueuedFile& b) {
    const int ignoringCase = CompareTextIgnoringCase(a.Path, b.Path);
    if (ignoringCase != 0) return ignoringCase < 0;
    return std::tie(a.Path, a.Key) < std::tie(b.Path, b.Key);
  });
  return files;
}

}  // namespace faldine
