/*
 * Implements the test helpers for the file system: a temporary directory that removes itself,
 * whole-file reads and writes that throw on failure, test data paths, and a scoped swap of the
 * file layer's write function that fails writes after a set number. FailWrite and FailingWrites
 * share the file-level counters, so two FailingWrites alive at once would reset each other's
 * counts.
 */
#include "TestFiles.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include "PlatformTestSupport.h"

namespace faldine {

TempDir::TempDir() {
  const std::optional<std::string> path =
      MakeUniqueDirectory((std::filesystem::temp_directory_path() / "faldine-test-").string());
  // An empty optional means no directory was made; throwing here ensures a TempDir never exists
  // without one.
  if (!path) throw std::runtime_error("cannot create a temporary directory");
  FPath = *path;
}

TempDir::~TempDir() {
  // The error_code overload keeps the destructor from throwing, even when removal fails.
  std::error_code ignored;
  std::filesystem::remove_all(FPath, ignored);
}

std::string TempDir::File(std::string_view name) const {
  // make_preferred turns '/' into the platform's separator, and changes nothing where '/' is
  // already the separator.
  return (FPath / std::filesystem::path(name).make_preferred()).string();
}

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  // When the open fails, the stream is already failed and write does nothing, so this one check
  // covers both the open and the write.
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TestDataFile(std::string_view name) {
  return (std::filesystem::path(FALDINE_TEST_DATA_DIR) / name).string();
}

namespace {
int gSucceedingWrites = 0;
int gWrites = 0;

std::ptrdiff_t FailWrite(NativeFile file, const void* buffer, std::size_t count) {
  // The counter rises before the comparison, and failing attempts count too. With 2 succeeding,
  // writes 1 and 2 pass through and write 3 onward fails.
  if (++gWrites <= gSucceedingWrites) return WriteToFile(file, buffer, count);
  errno = ENOSPC;
  return -1;
}
}  // namespace

// FailWrite is installed before the counters are reset; the returned function is kept to restore.
FailingWrites::FailingWrites(int succeeding) : FPrevious(SetWriteFunction(FailWrite)) {
  gSucceedingWrites = succeeding;
  gWrites = 0;
}
FailingWrites::~FailingWrites() { SetWriteFunction(FPrevious); }
int FailingWrites::Writes() const { return gWrites; }

void PrintTo(const FileFailure& failure, std::ostream* out) {
  *out << "{\"" << failure.Path << "\", \"" << failure.Cause << "\"}";
}

bool LetterCaseIsIgnored(const std::filesystem::path& directory) {
  const std::filesystem::path probe = directory / "letter-case-probe";
  // The probe is created in lower case and looked for in upper case, so it is found only where
  // case is folded. WriteBytes throws if the directory cannot be written.
  WriteBytes(probe, "");
  const bool ignored = std::filesystem::exists(directory / "LETTER-CASE-PROBE");
  std::filesystem::remove(probe);
  return ignored;
}

std::vector<std::string> DirectoryEntries(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator has no set order; sorting makes comparisons repeatable.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace faldine
