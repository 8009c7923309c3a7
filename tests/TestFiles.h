// Helpers for tests that touch the file system, and how long a test waits for something
// before it takes it for hung.
#pragma once

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "files/FileFailure.h"
#include "files/FileSystem.h"

namespace faldine {

// How long a test waits for what comes at once or soon (a call that must not block, a run
// of the program, another run letting go) before it fails: minutes, so that only a hang
// ends a test, never a busy machine.
inline constexpr std::chrono::minutes kHangTimeout{5};

// A fresh directory under the system's temporary directory, removed with everything
// in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return FPath; }
  // Path() / name, as a string with the platform's separators ("out/a.txt" gives
  // "out\\a.txt" on Windows), as the program writes the paths it builds.
  std::string File(std::string_view name) const;

 private:
  std::filesystem::path FPath;
};

// The whole content of a file as bytes; throws when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
// Creates or replaces a file with exactly these bytes; throws on failure.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
// Path of a file under tests/data.
std::string TestDataFile(std::string_view name);

// While it exists, every write of the file layer fails as on a full disk, after the first
// `succeeding` ones, which write their bytes.
class FailingWrites {
 public:
  explicit FailingWrites(int succeeding = 0);
  ~FailingWrites();
  FailingWrites(const FailingWrites&) = delete;
  FailingWrites& operator=(const FailingWrites&) = delete;

  // How many writes were asked for since it was made.
  int Writes() const;

 private:
  WriteFunction FPrevious;
};

// How a test failure message shows a FileFailure.
void PrintTo(const FileFailure& failure, std::ostream* out);

// Whether the file system of `directory` takes names that differ only in letter case
// ("a.xml", "A.xml") for one file, as Windows does.
bool LetterCaseIsIgnored(const std::filesystem::path& directory);

// Names of the entries of a directory, sorted.
std::vector<std::string> DirectoryEntries(const std::filesystem::path& directory);

}  // namespace faldine
