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
  if (!path) throw std::runtime_error("cannot create a temporary directory");
  FPath = *path;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(FPath, ignored);
}

std::string TempDir::File(std::string_view name) const { return (FPath / name).string(); }

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string TestDataFile(std::string_view name) {
  return (std::filesystem::path(FALDINE_TEST_DATA_DIR) / name).string();
}

namespace {
std::ptrdiff_t FailWrite(NativeFile, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}
}  // namespace

FailingWrites::FailingWrites() : FPrevious(SetWriteFunction(FailWrite)) {}
FailingWrites::~FailingWrites() { SetWriteFunction(FPrevious); }

void PrintTo(const FileFailure& failure, std::ostream* out) {
  *out << "{\"" << failure.Path << "\", \"" << failure.Cause << "\"}";
}

std::vector<std::string> DirectoryEntries(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace faldine
