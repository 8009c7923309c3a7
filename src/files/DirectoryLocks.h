// Advisory locks that keep two runs of the program off the same files at once.
//
// A run locks every directory it deletes or writes files in. It locks directories, not
// files: an atomic save gives a file a new inode, so a lock on the old one would guard
// nothing. Each directory is locked twice over (see FileAccess.h): by the directory
// itself, so that every name of it (a bind mount, a link) meets the same lock, and by its
// resolved path, so that a directory that one run is still to create, or that a run
// cannot open (a drop box it may write into but not read), meets the same lock in every
// run as well. A run's locks go with its process, also when it is killed: no lock file
// ever means "locked" by being there, and none is put where the back-office programs
// look. They keep out runs on the same machine only.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "files/FileAccess.h"

namespace faldine {

class DirectoryLocks {
 public:
  // What the caller hears while the locks are taken.
  struct Listener {
    // Once, when another run is found holding a lock: the caller now waits for it.
    std::function<void(const std::string& directory)> Waiting;
    // A directory that no lock covers (neither the directory nor its path can be locked:
    // a file system without locks, a lock file that is not one): the caller goes on
    // without it.
    std::function<void(const std::string& directory, const std::string& cause)> NotPrevented;
  };

  DirectoryLocks() = default;
  // Releases every lock held.
  ~DirectoryLocks();
  DirectoryLocks(const DirectoryLocks&) = delete;
  DirectoryLocks& operator=(const DirectoryLocks&) = delete;

  // Locks every directory of `directories`, existing or still to be created, one
  // directory once however often and however it is named, all in one fixed order so that
  // two runs never wait for each other. While another run holds a lock, polls for it
  // until `wait` has passed; never blocks. True when every lock that can be had is held;
  // false when another run still held a lock of `busyDirectory` at the end, and then
  // none is held.
  bool Lock(const std::vector<std::string>& directories, std::chrono::milliseconds wait,
            const Listener& listener, std::string& busyDirectory);

 private:
  // A lock opened and still to be taken.
  struct LockToTake {
    std::string Key;  // tells every lock of the machine apart and orders them
    NativeFile Lock;
    std::vector<std::size_t> Directories;  // the positions of the directories it covers
  };

  static void OpenLocksOf(const std::string& directory, std::size_t position,
                          std::vector<LockToTake>& locks, std::string& cause);
  static std::vector<LockToTake> OpenLocks(const std::vector<std::string>& directories,
                                           std::vector<std::string>& causes);
  void ReleaseAll();

  std::vector<NativeFile> FOpened;  // taken or not; closing one gives up its lock
};

}  // namespace faldine
