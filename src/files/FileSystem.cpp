#include "files/FileSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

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

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Writes, flushes and closes the temporary file, giving it the permission bits and
// owner of the file it will replace (or the default bits for a new file).
bool FillTemporaryFile(FileDescriptor& temporary, std::string_view bytes,
                       const struct stat* replaced) {
  const int fd = temporary.Get();
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) return false;
  if (replaced != nullptr) {
    if (::fchmod(fd, replaced->st_mode & 07777) != 0) return false;
    if (::geteuid() == 0 && ::fchown(fd, replaced->st_uid, replaced->st_gid) != 0) return false;
  } else if (::fchmod(fd, 0666 & ~CurrentUmask()) != 0) {
    return false;
  }
  return temporary.Close();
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
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<std::string> ReadFileBytes(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status;
  if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(status.st_size));
  char chunk[65536];
  while (true) {
    const ssize_t count = ::read(file.Get(), chunk, sizeof chunk);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::nullopt;
    if (count == 0) return content;
    content.append(chunk, static_cast<std::size_t>(count));
  }
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string target = FollowSymbolicLinks(path);
  struct stat replaced;
  const bool exists = ::stat(target.c_str(), &replaced) == 0;
  if (exists && (!S_ISREG(replaced.st_mode) || (replaced.st_mode & 0222) == 0)) return false;

  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temporaryPath = DirectoryOf(target) + "/." + name + ".tmp-XXXXXX";
  FileDescriptor temporary(::mkostemp(temporaryPath.data(), O_CLOEXEC));
  if (temporary.Get() < 0) return false;

  if (!FillTemporaryFile(temporary, bytes, exists ? &replaced : nullptr) ||
      ::rename(temporaryPath.c_str(), target.c_str()) != 0) {
    temporary.Close();
    ::unlink(temporaryPath.c_str());
    return false;
  }
  SyncDirectory(DirectoryOf(target));
  return true;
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
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string result(path);
  if (result.empty() || result.back() != '/') result += '/';
  return result;
}
