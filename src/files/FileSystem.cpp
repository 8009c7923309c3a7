/*
 * Implements the shared file layer: reads of regular files into memory the caller supplies, writes
 * that all go through one swappable function, existence and identity queries, and path-name
 * handling. ReadOnlyFile opens a path and keeps the handle only when the status of that open
 * handle says it is a regular file, so ReadAll and ReadAt only work on such files. ReadAll takes
 * the file's current size from its identity as a first guess and leaves growing and looping to
 * ReadWhole. The path functions use RootLength so that stripping delimiters or taking parents
 * never cuts into a root. ResolvedPath climbs to the nearest ancestor that FinalPath can resolve
 * and then appends the remaining names.
 */
#include "files/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

namespace faldine {

namespace {

// Shared by every WriteAll call in the process; SetWriteFunction swaps it and hands back the
// previous one.
WriteFunction gWrite = WriteToFile;

// Everything in `file` from its start, which is expected to hold `expectedSize` bytes.
// The bytes are read straight into the buffer, which is asked once for room with a byte
// to spare for seeing the end; only for a file that has grown since, for larger room.
// Reads at explicit offsets, so that the file can be read elsewhere at once.
std::optional<std::size_t> ReadWhole(NativeFile file, std::size_t expectedSize,
                                     ReadBuffer& buffer) {
  // The spare byte shows whether the file grew. For a 100-byte file, size is 101: the reads fill
  // 100 bytes, the next read returns 0, and 100 is returned with one Enlarge. Had the file grown
  // to 150 bytes, filled reaches 101, size doubles to 202, and Enlarge keeps the 101 bytes already
  // read.
  std::size_t size = expectedSize + 1;
  char* room = buffer.Enlarge(size, 0);
  std::size_t filled = 0;
  while (room != nullptr) {
    const std::optional<std::size_t> count = ReadFileAt(file, filled, room + filled, size - filled);
    if (!count) return std::nullopt;
    // A zero count is the end of the file; filled may be less than expectedSize when the file
    // shrank meanwhile.
    if (*count == 0) return filled;
    filled += *count;
    if (filled == size) {
      // Refuses to double past the largest size_t, which reports the read as failed instead of
      // wrapping size around.
      if (size > std::numeric_limits<std::size_t>::max() / 2) return std::nullopt;
      size *= 2;
      room = buffer.Enlarge(size, filled);
    }
  }
  // Reached only when Enlarge returned nullptr, either for the first room or for a doubled one.
  return std::nullopt;  // no memory for it
}

// How many characters of `path` name its root: "/" (and on Windows "\", "C:", "C:\").
std::size_t RootLength(std::string_view path) {
  // A leading delimiter is a one-character root on every platform, so "/a" gives 1, and on Windows
  // "\a" does too.
  if (!path.empty() && IsPathDelimiter(path.front())) return 1;
  // Drive prefixes are recognised only where the preferred separator is a backslash: "C:x" gives 2
  // and "C:\x" gives 3 there, and 0 elsewhere.
  const bool driveLetters = kPathDelimiter == '\\';
  if (driveLetters && path.size() >= 2 && path[1] == ':') {
    return path.size() > 2 && IsPathDelimiter(path[2]) ? 3 : 2;
  }
  return 0;
}

std::size_t LastPathDelimiter(std::string_view path) {
  // Gives npos when the path has no delimiter; on Windows a '/' counts as well as a '\'.
  return path.find_last_of(kPathDelimiter == '/' ? "/" : "/\\");
}

bool IsRegularFile(const std::optional<FileStatus>& status) {
  // A missing status counts as not a regular file.
  return status && status->Kind == FileKind::RegularFile;
}

}  // namespace

WriteFunction SetWriteFunction(WriteFunction function) { return std::exchange(gWrite, function); }

bool WriteAll(NativeFile file, std::string_view bytes) {
  while (!bytes.empty()) {
    const std::ptrdiff_t written = gWrite(file, bytes.data(), bytes.size());
    // An interrupted write is retried with the same bytes.
    if (written < 0 && errno == EINTR) continue;
    // Without this, a write that makes no progress would loop forever; EIO gives callers that read
    // errno a cause.
    if (written == 0) errno = EIO;  // no progress, and no error to tell why
    if (written <= 0) return false;
    // After a partial write, only the unwritten rest is written again.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

ReadOnlyFile::ReadOnlyFile(const std::string& path) : FFile(OpenFileForReading(path)) {
  // The type is checked on the open handle rather than on the path, so the file that was checked
  // is the one that is read. A refused file leaves FFile as kNoFile, so the destructor does not
  // close it a second time.
  if (IsOpen() && !IsRegularFile(StatusOfOpenFile(FFile))) {
    CloseFile(std::exchange(FFile, kNoFile));
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (IsOpen()) CloseFile(FFile);
}

std::optional<FileIdentity> ReadOnlyFile::Identity() const {
  // Queries the status anew on each call, so the size is the file's size now.
  const std::optional<FileStatus> status = IsOpen() ? StatusOfOpenFile(FFile) : std::nullopt;
  if (!status) return std::nullopt;
  return status->Identity;
}

std::optional<std::size_t> ReadOnlyFile::ReadAll(ReadBuffer& buffer) const {
  const std::optional<FileIdentity> identity = Identity();
  if (!identity) return std::nullopt;
  // The size is only the first guess for the room, because ReadWhole keeps reading past it when
  // the file has grown.
  return ReadWhole(FFile, static_cast<std::size_t>(identity->Size), buffer);
}

std::optional<std::size_t> ReadOnlyFile::ReadAt(std::uint64_t offset, char* buffer,
                                                std::size_t size) const {
  if (!IsOpen()) return std::nullopt;
  return ReadFileAt(FFile, offset, buffer, size);
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  const std::optional<FileStatus> status = StatusOf(path, Links::Followed);
  if (!IsRegularFile(status)) return std::nullopt;
  return status->Identity;
}

std::optional<std::uintmax_t> RegularFileSize(const std::string& path) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return std::nullopt;
  return static_cast<std::uintmax_t>(identity->Size);
}

bool FileExists(const std::string& path) {
  std::error_code error;
  // The error_code overload turns a failed query into false instead of an exception.
  return std::filesystem::is_regular_file(PathFromUtf8(path), error);
}

bool DirectoryExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(PathFromUtf8(path), error);
}

std::string UnreadableFileCause(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(PathFromUtf8(path), error);
  // A failure of status itself, such as a missing file or a directory that cannot be searched,
  // gives the system's message.
  if (error) return error.message();
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  const ReadOnlyFile file(path);
  // Opens the file to learn the cause. When the open succeeds there is no error to report, so a
  // generic text is returned; otherwise errno from the failed open gives the cause.
  return file.IsOpen() ? "cannot be read" : std::strerror(errno);
}

bool ForceDirectories(const std::string& path, std::string* cause) {
  std::error_code error;
  // The error code alone does not decide the result. Success is judged by whether a directory
  // exists afterwards, so one that already existed counts as success.
  std::filesystem::create_directories(PathFromUtf8(path), error);
  if (DirectoryExists(path)) return true;
  // When creation reported no error but the path is still no directory, for example a regular file
  // sits there, the cause is "Not a directory".
  if (cause != nullptr) *cause = error ? error.message() : "Not a directory";
  return false;
}

std::optional<std::string> RemoveFileIfPresent(const std::string& path) {
  if (RemoveFile(path)) return std::nullopt;  // never removes a directory
  // errno is saved before StatusOf, which may overwrite it.
  const std::string cause = std::strerror(errno);
  const std::optional<FileStatus> left = StatusOf(path, Links::NotFollowed);
  // Links are not followed here, so a symbolic link or directory left at the path is not reported;
  // only a regular file that stays is a failure.
  if (!left || left->Kind != FileKind::RegularFile) return std::nullopt;
  return cause;
}

std::string AbsolutePath(std::string_view path) {
  if (path.empty()) return {};
  std::error_code error;
  const std::filesystem::path given = PathFromUtf8(path);
  const std::filesystem::path absolute = std::filesystem::absolute(given, error);
  // When absolute fails, the given path is normalised as it is. Normalisation is textual, so
  // "a/b/../c" becomes "a/c" whatever links lie on the way.
  return Utf8FromPath((error ? given : absolute).lexically_normal());
}

std::string ResolvedPath(std::string_view path) {
  if (path.empty()) return {};
  std::error_code error;
  const std::filesystem::path given = PathFromUtf8(path);
  std::filesystem::path existing = std::filesystem::absolute(given, error);
  if (error) existing = given;
  // The names still to be created, last first.
  std::vector<std::filesystem::path> rest;
  std::optional<std::string> final;
  // Climbs toward the root until FinalPath resolves an ancestor, keeping each name given up. For
  // "/x/new/out" where only "/x" exists, rest holds "out", then "new".
  while (!(final = FinalPath(Utf8FromPath(existing)))) {
    // Not even the root resolves, so the lexical absolute path is the answer.
    if (!existing.has_relative_path()) return AbsolutePath(path);  // not even the root
    // A trailing delimiter gives an empty filename, which is skipped so that no empty name is
    // appended.
    if (!existing.filename().empty()) rest.push_back(existing.filename());
    existing = existing.parent_path();
  }
  if (rest.empty()) return *final;
  std::filesystem::path joined = PathFromUtf8(*final);
  // Walks rest backwards to append the names in their original order.
  for (auto name = rest.rbegin(); name != rest.rend(); ++name) joined /= *name;
  std::string resolved = Utf8FromPath(joined.lexically_normal());
  // Strips trailing delimiters, "/x/new/" becoming "/x/new", but never the root itself, so "/" and
  // "C:\" stay whole.
  while (resolved.size() > RootLength(resolved) && IsPathDelimiter(resolved.back())) {
    resolved.pop_back();
  }
  // The rest may lead back into existing directories ("new/../out"), even through a link.
  return FinalPath(resolved).value_or(resolved);
}

// The name depends only on the bytes of the path, so two spellings of one file share a lock only
// when callers pass ResolvedPath output.
std::string PathLockName(std::string_view resolvedPath) {
  // FNV-1a, 64 bits: stable across processes, builds and platforms.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char byte : resolvedPath) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string name = "faldine-";
  // Writes the hash as 16 lowercase hexadecimal digits, most significant first, with shifts 60,
  // 56, down to 0.
  for (int shift = 60; shift >= 0; shift -= 4) name += kDigits[(hash >> shift) & 0xF];
  return name;
}

bool NameTheSameFile(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  // Text comparison comes first because it also covers paths that do not exist yet.
  if (SamePathName(ResolvedPath(a), ResolvedPath(b))) return true;
  const std::optional<FileStatus> statusA = StatusOf(std::string(a), Links::Followed);
  const std::optional<FileStatus> statusB = StatusOf(std::string(b), Links::Followed);
  if (!statusA || !statusB || statusA->Identity.Inode == 0) return false;  // 0 tells nothing
  // Hard links to one file share device and inode, so they match here although their names differ.
  return statusA->Identity.Device == statusB->Identity.Device &&
         statusA->Identity.Inode == statusB->Identity.Inode;
}

// '/' separates on every platform, and the preferred separator does as well.
bool IsPathDelimiter(char c) { return c == '/' || c == kPathDelimiter; }

std::filesystem::path PathFromUtf8(std::string_view path) {
  // Building from a u8string makes the library read the bytes as UTF-8.
  return std::filesystem::path(std::u8string(path.begin(), path.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

bool IsAbsolutePath(std::string_view path) { return RootLength(path) > 0; }

std::string ParentDirectory(std::string_view path) {
  const std::size_t root = RootLength(path);
  while (path.size() > root && IsPathDelimiter(path.back())) path.remove_suffix(1);
  // Trailing delimiters were already dropped, but never into the root, so for "/a/b/" the search
  // finds the delimiter before "b" and gives "/a".
  const std::size_t delimiter = LastPathDelimiter(path);
  // With no delimiter past the root, "name" gives ".", "/name" gives "/" and "C:\name" gives
  // "C:\".
  if (delimiter == std::string_view::npos || delimiter < root) {
    return root > 0 ? std::string(path.substr(0, root)) : ".";
  }
  return std::string(path.substr(0, std::max(delimiter, root)));
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  // An empty path becomes the delimiter alone.
  if (result.empty() || !IsPathDelimiter(result.back())) result += kPathDelimiter;
  return result;
}

std::string ExtractFileName(std::string_view path) {
  const std::size_t delimiter = LastPathDelimiter(path);
  // A path that ends in a delimiter gives an empty name; a path without one gives the whole path.
  return std::string(delimiter == std::string_view::npos ? path : path.substr(delimiter + 1));
}

}  // namespace faldine
