// The data files whose employee export leaves them after a processing run.
//
// Every site that has the employee interface option and whose data file exists
// counts for that file. The export is removed only when no such site held it back and
// at least one of them finished its employee writer and ended without raising: a site
// that did not finish that writer keeps the employee records in the file for the next
// run. A data file is known by its canonical path, so every name of one file counts
// for the same file.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

// How a site's employee interface writer ended.
enum class EmployeeWriterOutcome {
  NotFinished,         // not called, failed or raised, or the site stopped before it
  Finished,            // wrote all its lines, and the site ended without raising
  FinishedThenRaised,  // wrote all its lines, then a later writer of the site raised
};

// The name a data file is known by: its canonical path (symbolic links, "." and ".."
// resolved), or `path` itself when that cannot be resolved. Take it when the site is
// processed: a later change of the file system must not change which file it names.
std::string DataFileIdentity(std::string_view path);

class EmployeeExportFiles {
 public:
  // Counts one site for the data file `identity` (from DataFileIdentity), which the
  // site named `path` (trimmed). The first site that finishes names the file in the
  // clean-up list.
  void Count(const std::string& identity, std::string_view path, EmployeeWriterOutcome outcome);

  // The paths of the files to clean, each once, as their first finished site named
  // them, sorted by that path ignoring case (paths equal ignoring case in a fixed order).
  std::vector<std::string> CleanUpList() const;

 private:
  struct DataFile {
    std::string Path;       // as the first finished site named it; empty until one finished
    bool HeldBack = false;  // a site did not finish its employee writer
  };
  std::map<std::string, DataFile> FFiles;  // by identity
};
