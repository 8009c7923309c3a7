#include "files/DirectoryLocks.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "files/FileSystem.h"

namespace faldine {

namespace {

using Clock = std::chrono::steady_clock;

// How often a held lock is tried again.
constexpr std::chrono::milliseconds kPollInterval{100};

// The key of a directory's identity lock: distinct from every path lock's key ("p…").
std::string IdentityKey(const FileStatus& status) {
  char key[40];
  std::snprintf(key, sizeof key, "i%016llx%016llx",
                static_cast<unsigned long long>(status.Identity.Device),
                static_cast<unsigned long long>(status.Identity.Inode));
  return key;
}

}  // namespace

DirectoryLocks::~DirectoryLocks() { ReleaseAll(); }

void DirectoryLocks::ReleaseAll() {
  for (const NativeFile lock : FOpened) CloseFile(lock);
  FOpened.clear();
}

// Opens the locks of the directory at `position` of the run's list: that of its path,
// whether it exists or not, and that of the directory itself where it can be opened.
// `cause` receives why its path cannot be locked.
void DirectoryLocks::OpenLocksOf(const std::string& directory, std::size_t position,
                                 std::vector<LockToTake>& locks, std::string& cause) {
  const std::string resolved = ResolvedPath(directory.empty() ? "." : directory);
  const NativeFile pathLock = OpenPathLock(resolved, cause);
  if (pathLock != kNoFile) locks.push_back({"p" + resolved, pathLock, {position}});
  const NativeFile itself = OpenDirectoryForLocking(directory.empty() ? "." : directory);
  if (itself == kNoFile) return;  // not created yet, or not to be opened (no permission)
  if (const std::optional<FileStatus> status = StatusOfOpenFile(itself)) {
    locks.push_back({IdentityKey(*status), itself, {position}});
  } else {
    CloseFile(itself);
  }
}

// Every lock of `directories` once, in the one order every run takes them in, so that two
// runs never wait for each other.
std::vector<DirectoryLocks::LockToTake> DirectoryLocks::OpenLocks(
    const std::vector<std::string>& directories, std::vector<std::string>& causes) {
  std::vector<LockToTake> opened;
  for (std::size_t position = 0; position < directories.size(); ++position) {
    OpenLocksOf(directories[position], position, opened, causes[position]);
  }
  std::stable_sort(opened.begin(), opened.end(),
                   [](const LockToTake& a, const LockToTake& b) { return a.Key < b.Key; });
  // Two spellings of one directory are one lock: a second open of it would wait for the
  // first for ever.
  std::vector<LockToTake> distinct;
  for (LockToTake& lock : opened) {
    if (!distinct.empty() && distinct.back().Key == lock.Key) {
      distinct.back().Directories.push_back(lock.Directories.front());
      CloseFile(lock.Lock);
    } else {
      distinct.push_back(std::move(lock));
    }
  }
  return distinct;
}

bool DirectoryLocks::Lock(const std::vector<std::string>& directories,
                          std::chrono::milliseconds wait, const Listener& listener,
                          std::string& busyDirectory) {
  ReleaseAll();
  std::vector<std::string> causes(directories.size());
  std::vector<LockToTake> locks = OpenLocks(directories, causes);
  std::vector<bool> locked(directories.size(), false);
  const Clock::time_point deadline = Clock::now() + wait;
  bool waitingReported = false;
  for (std::size_t index = 0; index < locks.size(); ++index) {
    const LockToTake& lock = locks[index];
    LockAttempt attempt;
    while ((attempt = TryLock(lock.Lock)) == LockAttempt::HeldElsewhere) {
      const Clock::time_point now = Clock::now();
      if (now >= deadline) {
        busyDirectory = directories[lock.Directories.front()];
        for (std::size_t rest = index; rest < locks.size(); ++rest) CloseFile(locks[rest].Lock);
        ReleaseAll();
        return false;
      }
      if (!waitingReported && listener.Waiting) {
        listener.Waiting(directories[lock.Directories.front()]);
      }
      waitingReported = true;
      std::this_thread::sleep_for(std::min<Clock::duration>(kPollInterval, deadline - now));
    }
    FOpened.push_back(lock.Lock);
    for (const std::size_t position : lock.Directories) {
      if (attempt == LockAttempt::Locked) {
        locked[position] = true;
      } else if (causes[position].empty()) {
        causes[position] = std::strerror(errno);
      }
    }
  }
  for (std::size_t position = 0; position < directories.size(); ++position) {
    if (!locked[position] && listener.NotPrevented) {
      listener.NotPrevented(directories[position], causes[position]);
    }
  }
  return true;
}

}  // namespace faldine
