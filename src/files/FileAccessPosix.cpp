// The file access of FileAccess.h with the POSIX calls.
#include "files/FileAccess.h"

#include <cstring>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faldine {

namespace {

// On POSIX a NativeFile holds a file descriptor, and kNoFile (-1) is what open returns on failure,
// so the open calls below pass their result straight through as a NativeFile.
int Descriptor(NativeFile file) { return static_cast<int>(file); }

// Block and character devices are both reported as Device, because everything that is not matched
// above falls through to it.
FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::RegularFile;
  if (S_ISDIR(mode)) return FileKind::Directory;
  if (S_ISLNK(mode)) return FileKind::SymbolicLink;
  if (S_ISFIFO(mode)) return FileKind::Fifo;
  if (S_ISSOCK(mode)) return FileKind::Socket;
  return FileKind::Device;
}

FileStatus StatusFrom(const struct stat& status) {
  FileStatus result;
  result.Kind = KindOf(status.st_mode);
  // The identity keeps device, inode, size and modification time down to the nanosecond; st_ctime
  // is left out.
  result.Identity = {status.st_dev, status.st_ino, status.st_size, status.st_mtim.tv_sec,
                     status.st_mtim.tv_nsec};
  // The 07777 mask keeps the permission bits and the setuid, setgid and sticky bits, and it drops
  // the file type. For example, st_mode 0100644 gives 0644.
  result.Attributes = {status.st_mode & 07777u, status.st_uid, status.st_gid};
  // This counts any write bit of owner, group or others, whoever the caller is. For example, 0444
  // gives false and 0644 gives true.
  result.Writable = (status.st_mode & 0222) != 0;
  return result;
}

// The umask can only be read by setting it, so it is set to 0 and the old value is put back at
// once.
mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

// stat follows a link to its target, while lstat describes the link itself.
std::optional<FileStatus> StatusOf(const std::string& path, Links links) {
  struct stat status;
  const int result =
      links == Links::Followed ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status);
  if (result != 0) return std::nullopt;
  return StatusFrom(status);
}

std::optional<FileStatus> StatusOfOpenFile(NativeFile file) {
  struct stat status;
  if (::fstat(Descriptor(file), &status) != 0) return std::nullopt;
  return StatusFrom(status);
}

std::optional<std::string> SymbolicLinkTarget(const std::string& path) {
  std::string target(PATH_MAX, '\0');
  // readlink adds no terminating null byte, so the returned length decides the size. An error or
  // an empty target gives nothing.
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length <= 0) return std::nullopt;
  target.resize(static_cast<std::size_t>(length));
  return target;
}

std::optional<std::string> FinalPath(const std::string& path) {
  // With a null buffer, realpath allocates the result with malloc, so it is copied and then freed.
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return std::nullopt;
  std::string result(resolved);
  ::free(resolved);
  return result;
}

// POSIX file systems compare names byte for byte, so names that differ only in letter case count
// as different names.
bool SamePathName(std::string_view a, std::string_view b) { return a == b; }

NativeFile OpenFileForReading(const std::string& path) {
  // For a regular file the non-blocking flag changes nothing.
  return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

NativeFile OpenFileForWriting(const std::string& path, bool append) {
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | (append ? O_APPEND : 0);
  // There is no O_TRUNC, so an existing file keeps its content until TruncateFile. A new file gets
  // 0666 reduced by the umask.
  return ::open(path.c_str(), flags, 0666);
}

bool TruncateFile(NativeFile file) { return ::ftruncate(Descriptor(file), 0) == 0; }

bool SyncFile(NativeFile file) { return ::fsync(Descriptor(file)) == 0; }

bool CloseFile(NativeFile file) { return ::close(Descriptor(file)) == 0; }

std::optional<std::size_t> ReadFileAt(NativeFile file, std::uint64_t offset, char* buffer,
                                      std::size_t size) {
  while (true) {
    // pread leaves the descriptor's offset alone. A call cut short by a signal is retried, and a
    // short count is returned as it is.
    const ssize_t count = ::pread(Descriptor(file), buffer, size, static_cast<off_t>(offset));
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno != EINTR) return std::nullopt;
  }
}

std::ptrdiff_t WriteToFile(NativeFile file, const void* buffer, std::size_t count) {
  return ::write(Descriptor(file), buffer, count);
}

// mkostemp overwrites the trailing "XXXXXX" inside the string's own buffer, so the caller finds
// the chosen name in `path`.
NativeFile CreateUniqueFile(std::string& path) { return ::mkostemp(path.data(), O_CLOEXEC); }

bool GiveAttributes(NativeFile file, const std::optional<FileAttributes>& replaced) {
  const int fd = Descriptor(file);
  // A new file gets 0666 less the umask, just as a plain create with 0666 would give it.
  if (!replaced) return ::fchmod(fd, 0666 & ~CurrentUmask()) == 0;
  if (::fchmod(fd, replaced->Permissions) != 0) return false;
  // When not run as root, the owner is left unchanged and success rests on the fchmod alone.
  return ::geteuid() != 0 || ::fchown(fd, replaced->Owner, replaced->Group) == 0;
}

bool RenameFile(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void SyncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

void RemoveEntriesWhere(const std::string& directory, std::string_view namePrefix,
                        const std::function<bool(const DirectoryEntry&)>& selected) {
  DIR* entries = ::opendir(directory.c_str());
  if (entries == nullptr) return;
  // Looked at and removed through the open directory, so that a rename of the
  // directory meanwhile cannot send the removal elsewhere.
  const int fd = ::dirfd(entries);
  // Entries without the prefix are skipped before any fstatat, so they cost nothing but the
  // directory read itself.
  while (const dirent* entry = ::readdir(entries)) {
    if (!std::string_view(entry->d_name).starts_with(namePrefix)) continue;
    struct stat status;
    // AT_SYMLINK_NOFOLLOW reports a link's own kind and time. An unlinkat with flags 0 fails on a
    // directory instead of removing it.
    if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
        selected({entry->d_name, KindOf(status.st_mode), status.st_mtim.tv_sec})) {
      ::unlinkat(fd, entry->d_name, 0);
    }
  }
  ::closedir(entries);
}

NativeFile OpenDirectoryForLocking(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

namespace {

// Where the path locks live: the first of these that is a directory, as every process of
// the machine finds it (whether it may write there or not, so that all agree).
const char* LockDirectory() {
  // The order is fixed so that every process picks the same directory, and so the same lock file
  // for a given path.
  for (const char* candidate : {"/run/lock", "/var/lock"}) {
    struct stat status;
    if (::stat(candidate, &status) == 0 && S_ISDIR(status.st_mode)) return candidate;
  }
  return "/tmp";
}

// Opens the lock file `path`, creating it readable by every user when it is missing. Any
// user may have put something there: a link is not followed, a FIFO not waited for, and
// nothing is ever written to it.
int OpenLockFile(const std::string& path) {
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  // The loop first tries to create the file exclusively, then opens the existing one. If the file
  // vanished between the two opens (ENOENT), it tries again, giving up after three rounds.
  for (int attempt = 0; attempt < 3; ++attempt) {  // a file removed between the two opens
    const int created = ::open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0444);
    if (created >= 0) {
      ::fchmod(created, 0444);  // whatever this process's mask: best effort
      return created;
    }
    if (errno != EEXIST) return -1;
    const int existing = ::open(path.c_str(), kFlags);
    if (existing >= 0 || errno != ENOENT) return existing;
  }
  return -1;
}

}  // namespace

std::optional<std::string> PathLockFile(const std::string& resolvedPath) {
  // On POSIX this always has a value, for example the lock directory followed by "/faldine-" and
  // 16 hex digits plus ".lock".
  return std::string(LockDirectory()) + "/" + PathLockName(resolvedPath) + ".lock";
}

NativeFile OpenPathLock(const std::string& resolvedPath, std::string& cause) {
  const std::string path = *PathLockFile(resolvedPath);
  const int lock = OpenLockFile(path);
  if (lock < 0) {
    cause = path + ": " + std::strerror(errno);
    return kNoFile;
  }
  struct stat status;
  // The check looks at what was actually opened, not at the name, so something swapped in after
  // the open cannot pass it.
  if (::fstat(lock, &status) == 0 && S_ISREG(status.st_mode)) return lock;
  cause = path + ": not a regular file";
  ::close(lock);
  return kNoFile;
}

LockAttempt TryLock(NativeFile lock) {
  // flock conflicts with every other open of the same file, including one in this process. EINTR
  // is retried, and EWOULDBLOCK means another holder has the lock.
  while (::flock(Descriptor(lock), LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) return LockAttempt::HeldElsewhere;
    if (errno != EINTR) return LockAttempt::Failed;
  }
  return LockAttempt::Locked;
}

}  // namespace faldine
