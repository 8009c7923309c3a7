#include "processing/EmployeeExportFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include "text/TextUtils.h"

std::string DataFileIdentity(std::string_view path) {
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::canonical(path, error);
  return error ? std::string(path) : canonical.string();
}

void EmployeeExportFiles::Count(const std::string& identity, std::string_view path,
                                EmployeeWriterOutcome outcome) {
  DataFile& file = FFiles[identity];
  switch (outcome) {
    case EmployeeWriterOutcome::NotFinished:
      file.HeldBack = true;
      break;
    case EmployeeWriterOutcome::Finished:
      if (file.Path.empty()) file.Path = path;
      break;
    case EmployeeWriterOutcome::FinishedThenRaised:
      break;  // its lines were written, but a raising site queues nothing
  }
}

std::vector<std::string> EmployeeExportFiles::CleanUpList() const {
  // (path, identity): the identity orders paths that are equal as texts.
  std::vector<std::pair<std::string_view, std::string_view>> files;
  for (const auto& [identity, file] : FFiles) {
    if (!file.Path.empty() && !file.HeldBack) files.emplace_back(file.Path, identity);
  }
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    const int ignoringCase = CompareTextIgnoringCase(a.first, b.first);
    if (ignoringCase != 0) return ignoringCase < 0;
    return a < b;
  });
  std::vector<std::string> paths;
  for (const auto& file : files) paths.emplace_back(file.first);
  return paths;
}
