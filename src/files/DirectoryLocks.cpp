#include "files/DirectoryLocks.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <tuple>

#include "files/FileSystem.h"

namespace faldine {

namespace {

using Clock = std::chrono::steady_clock;

// How often a held lock is tried again.
constexpr std::chrono::milliseconds kPollInterval{100};

// Opens the directory `path` for locking or, when it does not exist (yet), its nearest
// existing ancestor; `opened` receives the path opened. kNoFile with errno when none
// opens.
NativeFile OpenNearestDirectory(std::string path, std::string& opened) {
  if (path.empty()) path = ".";
  while (true) {
    const NativeFile directory = OpenDirectoryForLocking(path);
    if (directory != kNoFile) {
      opened = path;
      return directory;
    }
    // A name that is missing, or a file where a directory should be.
    if (errno != ENOENT && errno != ENOTDIR) return kNoFile;
    std::string parent = ParentDirectory(path);
    if (parent == path) return kNoFile;
    path = std::move(parent);
  }
}

}  // namespace

DirectoryLocks::~DirectoryLocks() { ReleaseAll(); }

void DirectoryLocks::ReleaseAll() {
  for (const OpenDirectory& directory : FDirectories) CloseFile(directory.File);  // drops its lock
  FDirectories.clear();
}

// Opens every directory once, sorted by device and inode; reports those that cannot
// be opened.
void DirectoryLocks::Open(const std::vector<std::string>& directories, const Listener& listener) {
  for (const std::string& directory : directories) {
    std::string opened;
    const NativeFile file = OpenNearestDirectory(directory, opened);
    const std::optional<FileStatus> status =
        file != kNoFile ? StatusOfOpenFile(file) : std::nullopt;
    if (!status) {
      const int error = errno;
      if (file != kNoFile) CloseFile(file);
      if (listener.NotPrevented) listener.NotPrevented(directory, std::strerror(error));
      continue;
    }
    FDirectories.push_back({file, opened, status->Identity.Device, status->Identity.Inode});
  }
  const auto identity = [](const OpenDirectory& d) { return std::tie(d.Device, d.Inode); };
  std::sort(
      FDirectories.begin(), FDirectories.end(),
      [&](const OpenDirectory& a, const OpenDirectory& b) { return identity(a) < identity(b); });
  // Two spellings of one directory are one lock; a second lock on it would wait for the
  // first for ever.
  std::vector<OpenDirectory> distinct;
  for (const OpenDirectory& directory : FDirectories) {
    if (!distinct.empty() && identity(distinct.back()) == identity(directory)) {
      CloseFile(directory.File);
    } else {
      distinct.push_back(directory);
    }
  }
  FDirectories = std::move(distinct);
}

bool DirectoryLocks::Lock(const std::vector<std::string>& directories,
                          std::chrono::milliseconds wait, const Listener& listener,
                          std::string& busyDirectory) {
  ReleaseAll();
  Open(directories, listener);
  const Clock::time_point deadline = Clock::now() + wait;
  bool waitingReported = false;
  for (const OpenDirectory& directory : FDirectories) {
    while (true) {
      const LockAttempt attempt = TryLockDirectory(directory.File);
      if (attempt == LockAttempt::Locked) break;
      if (attempt == LockAttempt::Failed) {
        if (listener.NotPrevented) listener.NotPrevented(directory.Path, std::strerror(errno));
        break;
      }
      const Clock::time_point now = Clock::now();
      if (now >= deadline) {
        busyDirectory = directory.Path;
        ReleaseAll();
        return false;
      }
      if (!waitingReported && listener.Waiting) listener.Waiting(directory.Path);
      waitingReported = true;
      std::this_thread::sleep_for(std::min<Clock::duration>(kPollInterval, deadline - now));
    }
  }
  return true;
}

}  // namespace faldine
