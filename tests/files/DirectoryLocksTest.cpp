#include "files/DirectoryLocks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "TestFiles.h"

namespace faldine {

namespace {

namespace fs = std::filesystem;

// What a run heard while it locked.
struct Heard {
  std::vector<std::string> Waiting;
  std::vector<std::string> NotPrevented;  // "<directory>: <cause>"
};

// Locks `directories` as a run does, without waiting.
bool LockAsARun(DirectoryLocks& locks, const std::vector<std::string>& directories, Heard& heard) {
  DirectoryLocks::Listener listener;
  listener.Waiting = [&](const std::string& directory) { heard.Waiting.push_back(directory); };
  listener.NotPrevented = [&](const std::string& directory, const std::string& cause) {
    heard.NotPrevented.push_back(directory + ": " + cause);
  };
  std::string busy;
  return locks.Lock(directories, std::chrono::milliseconds(0), listener, busy);
}

// A destination that one run locked before it existed is that run's once it was created,
// for a run that finds it there, however that run spells it.
TEST(DirectoryLocks, ADirectoryCreatedAfterTheLockIsStillLocked) {
  TempDir dir;
  std::vector<std::string> laterSpellings = {"out/new", "out/new/", "out/x/../new", "OUT/./new"};
  if (!MissingFeature(PlatformFeature::SymbolicLinks)) {
    fs::create_directory_symlink(dir.Path(), dir.Path() / "link");
    laterSpellings.push_back("link/out/new");
  }
  for (const std::string& spelling : laterSpellings) {
    if (spelling.starts_with("OUT") && !LetterCaseIsIgnored(dir.Path())) continue;
    fs::remove_all(dir.Path() / "out");
    const HeldDirectoryLock firstRun(dir.File("out/new"));
    ASSERT_TRUE(firstRun.IsHeld());
    ASSERT_TRUE(ForceDirectories(dir.File("out/new")));

    DirectoryLocks secondRun;
    Heard heard;
    EXPECT_FALSE(LockAsARun(secondRun, {dir.File(spelling)}, heard)) << spelling;
  }
}

// A directory the run may write into but not read (a drop box) cannot be opened to lock
// it: its path is locked all the same.
TEST(DirectoryLocks, ADirectoryThatCannotBeReadIsLockedByItsPath) {
  if (const auto missing = MissingFeature(PlatformFeature::PermissionBits))
    GTEST_SKIP() << *missing;

  TempDir dir;
  ASSERT_TRUE(SetPermissionBits(dir.Path().string(), 0777));
  const std::string dropBox = dir.File("drop");
  fs::create_directory(dropBox);
  ASSERT_TRUE(SetPermissionBits(dropBox, 0333));
  const OrdinaryUserRights ordinaryUser;
  if (const auto failure = ordinaryUser.Failure()) GTEST_SKIP() << *failure;

  const HeldDirectoryLock firstRun(dropBox);
  EXPECT_TRUE(firstRun.IsHeld());
  DirectoryLocks secondRun;
  Heard heard;
  EXPECT_FALSE(LockAsARun(secondRun, {dropBox}, heard));
}

// Anyone may put something where a path's lock file goes. The run never follows a link
// there, never waits for a FIFO and never writes: what is not a regular file is refused,
// and a directory with no other lock is reported as not covered.
TEST(DirectoryLocks, WhatIsNoRegularFileInPlaceOfALockFileIsRefused) {
  TempDir dir;
  const std::string missing = dir.File("not-yet");
  const std::optional<std::string> lockFile = PathLockFile(ResolvedPath(missing));
  if (!lockFile) GTEST_SKIP() << "the lock of a path is no file here";
  TempDir elsewhere;
  const std::string target = elsewhere.File("target");
  const struct {
    const char* label;
    std::function<bool()> make;
    std::string cause;
  } cases[] = {
      {"a directory", [&] { return fs::create_directory(*lockFile); }, "not a regular file"},
      {"a FIFO", [&] { return MakeFifo(*lockFile); }, "not a regular file"},
      {"a link to a missing file",
       [&] {
         fs::create_symlink(target, *lockFile);
         return true;
       },
       "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.make()) << c.label;
    DirectoryLocks locks;
    Heard heard;
    EXPECT_TRUE(LockAsARun(locks, {missing}, heard)) << c.label;
    EXPECT_EQ(heard.NotPrevented,
              std::vector<std::string>{missing + ": " + *lockFile + ": " + c.cause})
        << c.label;
    fs::remove(*lockFile);
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(target))) << "a link was followed";
}

// A lock file made before (by another user, say) is used as it is: opened for reading
// only, never written or truncated, and locked as any other. One made anew can be opened
// by every user, whatever the mask of the run that made it.
TEST(DirectoryLocks, LockFilesAreNeverWrittenAndOpenToEveryUser) {
  if (const auto missing = MissingFeature(PlatformFeature::PermissionBits))
    GTEST_SKIP() << *missing;

  TempDir dir;
  const std::string directory = dir.File("out");
  const std::optional<std::string> lockFile = PathLockFile(ResolvedPath(directory));
  if (!lockFile) GTEST_SKIP() << "the lock of a path is no file here";
  WriteBytes(*lockFile, "someone's");
  ASSERT_TRUE(SetPermissionBits(*lockFile, 0444));
  ASSERT_TRUE(SetModifiedAgo(*lockFile, std::chrono::hours(1)));
  const std::optional<FileIdentity> before = IdentityOf(*lockFile);

  DirectoryLocks first;
  Heard heard;
  EXPECT_TRUE(LockAsARun(first, {directory}, heard));
  EXPECT_EQ(heard.NotPrevented, std::vector<std::string>{});
  EXPECT_FALSE(HeldDirectoryLock(directory).IsHeld());
  EXPECT_EQ(IdentityOf(*lockFile), before);
  EXPECT_EQ(ReadBytes(*lockFile), "someone's");
  fs::remove(*lockFile);

  const FileCreationMask ownerOnly(077);
  DirectoryLocks third;
  EXPECT_TRUE(LockAsARun(third, {directory}, heard));
  EXPECT_EQ(PermissionBits(*lockFile), 0444u);
  EXPECT_EQ(IdentityOf(*lockFile)->Size, 0);
  fs::remove(*lockFile);
}

}  // namespace

}  // namespace faldine
