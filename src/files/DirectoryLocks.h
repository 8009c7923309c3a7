// Advisory locks that keep two runs of the program off the same files at once.
//
// A run locks every directory it deletes or writes files in. It locks directories, not
// files: an atomic save gives a file a new inode, so a lock on the old one would guard
// nothing. The locks are held on the open directories themselves: no lock file is ever
// created (a file whose presence meant "locked" would outlive a killed run, and sits
// where the back-office programs look), and a killed run's locks go with its process.
// They keep out runs on the same machine only.
#pragma once

#include <chrono>
#include <cstdint>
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
    // A directory whose lock cannot be had for another reason than another run holding
    // it (a file system without locks, no permission): the caller goes on without it.
    std::function<void(const std::string& directory, const std::string& cause)> NotPrevented;
  };

  DirectoryLocks() = default;
  // Releases every lock held.
  ~DirectoryLocks();
  DirectoryLocks(const DirectoryLocks&) = delete;
  DirectoryLocks& operator=(const DirectoryLocks&) = delete;

  // Locks every directory of `directories`: one that does not exist yet through its
  // nearest existing ancestor, one directory once however often and however it is
  // named, all in one fixed order (by device and inode) so that two runs never wait
  // for each other. While another run holds a lock, polls for it until `wait` has
  // passed; never blocks. True when every lock that can be had is held; false when
  // another run still held the lock of `busyDirectory` at the end, and then none is
  // held.
  bool Lock(const std::vector<std::string>& directories, std::chrono::milliseconds wait,
            const Listener& listener, std::string& busyDirectory);

 private:
  struct OpenDirectory {
    NativeFile File;
    std::string Path;  // as opened: the directory, or its nearest existing ancestor
    std::uint64_t Device;
    std::uint64_t Inode;
  };

  void Open(const std::vector<std::string>& directories, const Listener& listener);
  void ReleaseAll();

  std::vector<OpenDirectory> FDirectories;
};

}  // namespace faldine
