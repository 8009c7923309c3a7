#include "files/FileSystem.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <utility>

namespace faldine {

namespace {

WriteFunction gWrite = ::write;

// Closes a descriptor once, reporting whether the close succeeded.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : FFd(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int Get() const { return FFd; }
  bool Close() {
    if (FFd < 0) return true;
    const int fd = std::exchange(FFd, -1);
    return ::close(fd) == 0;
  }

 private:
  int FFd;
};

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The path with its symbolic links followed to the file they name, which may not
// exist yet. Gives up (returning the last path reached) after a chain of 40 links.
std::string FollowSymbolicLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) break;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0) break;
    target.resize(static_cast<std::size_t>(length));
    path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  return path;
}

// The temporary file of a save of `target` is ".<name>.tmp-" and six characters chosen
// by mkostemp, next to the target.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6;
// A running save keeps writing to its file; one untouched for a minute was abandoned.
constexpr time_t kStaleTemporaryAge = 60;  // seconds

std::string TemporaryPrefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return "." + name + std::string(kTemporaryInfix);
}

bool IsTemporaryName(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kTemporaryRandomLength || !entry.starts_with(prefix)) {
    return false;
  }
  entry.remove_prefix(prefix.size());
  return std::all_of(entry.begin(), entry.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Removes the regular files of `directory` named like a temporary file of a save of
// `target` and last changed more than a minute ago: what a killed save left behind.
// A save running now has written to its file within the minute; symbolic links,
// directories and other names are never touched.
void RemoveStaleTemporaryFiles(const std::string& directory, const std::string& target) {
  const std::string prefix = TemporaryPrefix(target);
  DIR* entries = ::opendir(directory.c_str());
  if (entries == nullptr) return;
  const time_t now = ::time(nullptr);
  while (const dirent* entry = ::readdir(entries)) {
    if (!IsTemporaryName(entry->d_name, prefix)) continue;
    struct stat status;
    if (::fstatat(::dirfd(entries), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(status.st_mode) && now - status.st_mtime > kStaleTemporaryAge) {
      ::unlinkat(::dirfd(entries), entry->d_name, 0);  // best effort, like the leftover
    }
  }
  ::closedir(entries);
}

FileIdentity IdentityFromStatus(const struct stat& status) {
  return {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
          status.st_mtim.tv_nsec};
}

// Keeps errno as the first failed step left it while the steps that clean up run.
class PreservedErrno {
 public:
  PreservedErrno() : FErrno(errno) {}
  ~PreservedErrno() { errno = FErrno; }
  PreservedErrno(const PreservedErrno&) = delete;
  PreservedErrno& operator=(const PreservedErrno&) = delete;

 private:
  int FErrno;
};

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Writes, flushes and closes the temporary file, giving it the permission bits and
// owner of the file it will replace (or the default bits for a new file); `written`
// receives its identity, which the rename keeps.
bool FillTemporaryFile(FileDescriptor& temporary, std::string_view bytes,
                       const struct stat* replaced, FileIdentity& written) {
  const int fd = temporary.Get();
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) return false;
  if (replaced != nullptr) {
    if (::fchmod(fd, replaced->st_mode & 07777) != 0) return false;
    if (::geteuid() == 0 && ::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) return false;
  } else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
    return false;
  }
  struct stat status;
  if (::fstat(fd, &status) != 0) return false;
  written = IdentityFromStatus(status);
  return temporary.Close();
}

// Everything in `fd` from its start, which is expected to hold `expectedSize` bytes. The
// bytes are read straight into the result, which is allocated once with a byte to spare
// for seeing the end; only a file that has grown since is read on into a larger buffer.
// Reads at explicit offsets, so that the descriptor can be read elsewhere at once.
std::optional<std::string> ReadWhole(int fd, std::size_t expectedSize) {
  std::string content(expectedSize + 1, '\0');
  std::size_t filled = 0;
  while (true) {
    if (filled == content.size()) content.resize(content.size() * 2);
    const ssize_t count =
        ::pread(fd, content.data() + filled, content.size() - filled, static_cast<off_t>(filled));
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) break;
    filled += static_cast<std::size_t>(count);
  }
  content.resize(filled);
  return content;
}

// Whether the file at `target` still has the identity `expected` (any file, without one).
bool StillHasIdentity(const std::string& target, const FileIdentity* expected) {
  if (expected == nullptr) return true;
  const std::optional<FileIdentity> current = IdentityOf(target);
  return current && *current == *expected;
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // best effort: the rename is already done and visible
  ::close(fd);
}

}  // namespace

WriteFunction SetWriteFunction(WriteFunction function) { return std::exchange(gWrite, function); }

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = gWrite(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;  // no progress, and no error to tell why
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

ReadOnlyFile::ReadOnlyFile(const std::string& path)
    // Non-blocking, so that opening a FIFO does not wait for a writer; only a regular
    // file stays open, and for a regular file the flag changes nothing.
    : FFd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
  struct stat status;
  if (FFd >= 0 && (::fstat(FFd, &status) != 0 || !S_ISREG(status.st_mode))) {
    ::close(std::exchange(FFd, -1));
  }
}

ReadOnlyFile::~ReadOnlyFile() {
  if (FFd >= 0) ::close(FFd);
}

std::optional<FileIdentity> ReadOnlyFile::Identity() const {
  struct stat status;
  if (!IsOpen() || ::fstat(FFd, &status) != 0) return std::nullopt;
  return IdentityFromStatus(status);
}

std::optional<std::string> ReadOnlyFile::ReadAll() const {
  struct stat status;
  if (!IsOpen() || ::fstat(FFd, &status) != 0) return std::nullopt;
  try {
    return ReadWhole(FFd, static_cast<std::size_t>(status.st_size));
  } catch (const std::bad_alloc&) {  // more than memory holds
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

std::optional<std::size_t> ReadOnlyFile::ReadAt(std::uint64_t offset, char* buffer,
                                                std::size_t size) const {
  while (IsOpen()) {
    const ssize_t count = ::pread(FFd, buffer, size, static_cast<off_t>(offset));
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) break;
  }
  return std::nullopt;
}

ReplaceOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                     const FileIdentity* expected, FileIdentity* written) {
  const std::string target = FollowSymbolicLinks(path);
  struct stat replaced;
  const bool exists = ::stat(target.c_str(), &replaced) == 0;
  if (exists && !S_ISREG(replaced.st_mode)) {
    errno = S_ISDIR(replaced.st_mode) ? EISDIR : EINVAL;
    return ReplaceOutcome::Failed;
  }
  if (exists && (replaced.st_mode & 0222) == 0) {
    errno = EACCES;
    return ReplaceOutcome::Failed;
  }
  if (!StillHasIdentity(target, expected)) return ReplaceOutcome::FileChanged;

  const std::string directory = DirectoryOf(target);
  RemoveStaleTemporaryFiles(directory, target);
  std::string temporaryPath =
      directory + "/" + TemporaryPrefix(target) + std::string(kTemporaryRandomLength, 'X');
  FileDescriptor temporary(::mkostemp(temporaryPath.data(), O_CLOEXEC));
  if (temporary.Get() < 0) return ReplaceOutcome::Failed;

  FileIdentity newIdentity;
  ReplaceOutcome outcome = ReplaceOutcome::Failed;
  if (FillTemporaryFile(temporary, bytes, exists ? &replaced : nullptr, newIdentity)) {
    // The last look before the rename: the window left to another program is as short
    // as it can be without a lock that program would take.
    if (!StillHasIdentity(target, expected)) {
      outcome = ReplaceOutcome::FileChanged;
    } else if (::rename(temporaryPath.c_str(), target.c_str()) == 0) {
      SyncDirectory(directory);
      if (written != nullptr) *written = newIdentity;
      return ReplaceOutcome::Replaced;
    }
  }
  const PreservedErrno preserved;
  temporary.Close();
  ::unlink(temporaryPath.c_str());
  return outcome;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return ReplaceFileAtomically(path, bytes) == ReplaceOutcome::Replaced;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
  return IdentityFromStatus(status);
}

std::optional<std::uintmax_t> RegularFileSize(const std::string& path) {
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return std::nullopt;
  return static_cast<std::uintmax_t>(identity->Size);
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

bool DirectoryExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

bool ForceDirectories(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return DirectoryExists(path);
}

void RemoveFileIfPresent(const std::string& path) {
  ::unlink(path.c_str());  // never removes a directory
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}

std::string ExtractFileName(std::string_view path) {
  const std::size_t delimiter = path.rfind('/');
  return std::string(delimiter == std::string_view::npos ? path : path.substr(delimiter + 1));
}

}  // namespace faldine
