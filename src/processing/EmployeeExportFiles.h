// The data files whose employee export leaves them after a processing run.
//
// Every site that has the employee interface option and whose data file exists
// counts for that file. The export is removed only when no such site held it back and
// at least one of them found its department in the file, finished its employee writer
// and ended without raising: a site that did not finish that writer keeps the employee
// records in the file for the next run, and so does a file none of whose sites is a
// department of it (their employees were written nowhere). A data file is known by its
// key (DataFileKey), so every name of one file counts for the same file.
//
// The export is removed only from a file that stayed the version the run read: each
// load of a file in the run and each save the run made of it record the version
// (FileIdentity) the run knows. A file that another program replaced or changed
// meanwhile holds employees nobody wrote yet, so it keeps its export.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileSystem.h"

namespace faldine {

// How a site's employee interface writer ended.
enum class EmployeeWriterOutcome {
  NotFinished,  // not called, failed or raised, or the site stopped before it
  Finished,     // wrote all its lines, and the site ended without raising
  // Wrote all its lines and ended without raising, but the site is no department of the
  // data file: it neither holds the export back nor has it removed.
  FinishedWithoutDepartment,
  FinishedThenRaised,  // wrote all its lines, then a later writer of the site raised
};

// The key a data file is known by: its one path (FinalPath: symbolic links, "." and ".."
// resolved, and on Windows spelled as the file system keeps it, so that "data.xml" and
// "DATA.xml" are one file there), or `path` itself when that cannot be resolved. Take it when the
// site is processed: a later change of the file system must not change which file it names. (Not
// its inode: every save gives the file a new one.)
std::string DataFileKey(std::string_view path);

class EmployeeExportFiles {
 public:
  // A file of the clean-up list.
  struct QueuedFile {
    std::string Path;  // as the first finished site named it
    std::string Key;
  };

  // Counts one site for the data file `key`, which the site named `path` (trimmed).
  // The first site that finishes names the file in the clean-up list.
  void Count(const std::string& key, std::string_view path, EmployeeWriterOutcome outcome);

  // A load of the data file `key` read the version `version`: when the run knew
  // another version of it, the file changed during the run.
  void Loaded(const std::string& key, const FileIdentity& version);
  // The run saved the data file `key` as the version `version`.
  void Saved(const std::string& key, const FileIdentity& version);
  // True when every load of the file matched the version the run knew before it, and
  // `current` (the file as it is now) is still the version the run knows last.
  bool Unchanged(const std::string& key, const std::optional<FileIdentity>& current) const;

  // The files to clean, each once, sorted by their path ignoring case (paths equal
  // ignoring case in a fixed order).
  std::vector<QueuedFile> CleanUpList() const;

 private:
  struct DataFile {
    std::string Path;       // as the first finished site named it; empty until one finished
    bool HeldBack = false;  // a site did not finish its employee writer
    // A site that finished without raising is a department of the file.
    bool DepartmentFound = false;
    std::optional<FileIdentity> Version;  // the version the run knows last
    bool Changed = false;                 // a load found another version than the run knew
  };
  std::map<std::string, DataFile> FFiles;  // by key
};

}  // namespace faldine
