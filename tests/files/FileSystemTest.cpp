#include "files/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "TestFiles.h"

namespace {

mode_t PermissionBits(const std::string& path) {
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0);
  return status.st_mode & 07777;
}

TEST(FileSystem, ReadFileBytesReadsRegularFilesOnly) {
  TempDir dir;
  WriteBytes(dir.File("a.xml"), std::string("x\0y", 3));
  EXPECT_EQ(ReadFileBytes(dir.File("a.xml")), std::string("x\0y", 3));
  EXPECT_EQ(ReadFileBytes(dir.Path().string()), std::nullopt);
  EXPECT_EQ(ReadFileBytes(dir.File("missing.xml")), std::nullopt);
}

TEST(FileSystem, AtomicWriteReplacesTheFileKeepingItsPermissionBits) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  WriteBytes(path, "old content");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  EXPECT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(PermissionBits(path), 0640u);
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});
}

TEST(FileSystem, AtomicWriteCreatesAMissingFileWithTheUsualBits) {
  TempDir dir;
  const mode_t oldMask = ::umask(022);
  EXPECT_TRUE(WriteFileAtomically(dir.File("new.xml"), "content"));
  ::umask(oldMask);
  EXPECT_EQ(ReadBytes(dir.File("new.xml")), "content");
  EXPECT_EQ(PermissionBits(dir.File("new.xml")), 0644u);
}

TEST(FileSystem, AtomicWriteFollowsSymbolicLinksToTheRealFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "real");
  WriteBytes(dir.Path() / "real" / "data.xml", "old");
  std::filesystem::create_symlink("real/data.xml", dir.Path() / "link.xml");
  EXPECT_TRUE(WriteFileAtomically(dir.File("link.xml"), "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path() / "link.xml"));
  EXPECT_EQ(ReadBytes(dir.Path() / "real" / "data.xml"), "new");
  EXPECT_EQ(DirectoryEntries(dir.Path() / "real"), std::vector<std::string>{"data.xml"});
}

TEST(FileSystem, FailedAtomicWriteLeavesTheOldFileAndNoTemporaryFile) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  WriteBytes(path, "old content");
  {
    FailingWrites failing;
    EXPECT_FALSE(WriteFileAtomically(path, "new content"));
  }
  EXPECT_EQ(ReadBytes(path), "old content");
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});

  // Without any write permission bit the file is not replaced, even by root.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(WriteFileAtomically(path, "new content"));
  EXPECT_EQ(ReadBytes(path), "old content");
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});

  EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/dir/data.xml"), "x"));
  EXPECT_FALSE(WriteFileAtomically(dir.Path().string(), "x"));  // a directory
}

TEST(FileSystem, ExistenceDirectoriesAndDelimiters) {
  TempDir dir;
  WriteBytes(dir.File("file"), "x");
  EXPECT_TRUE(FileExists(dir.File("file")));
  EXPECT_FALSE(FileExists(dir.Path().string()));
  EXPECT_TRUE(DirectoryExists(dir.Path().string()));
  EXPECT_FALSE(DirectoryExists(dir.File("file")));

  EXPECT_TRUE(ForceDirectories(dir.File("a/b/c")));
  EXPECT_TRUE(DirectoryExists(dir.File("a/b/c")));
  EXPECT_FALSE(ForceDirectories(dir.File("file/sub")));  // a file stands in the way

  RemoveFileIfPresent(dir.File("file"));
  RemoveFileIfPresent(dir.File("file"));  // already gone: ignored
  EXPECT_FALSE(FileExists(dir.File("file")));

  EXPECT_EQ(IncludeTrailingPathDelimiter("/data/out"), "/data/out/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/data/out/"), "/data/out/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}

TEST(FileSystem, WriteAllReportsAFailedWrite) {
  TempDir dir;
  const int fd = ::open(dir.File("f").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteAll(fd, "abc"));
  {
    FailingWrites failing;
    EXPECT_FALSE(WriteAll(fd, "def"));
    EXPECT_TRUE(WriteAll(fd, ""));
  }
  ::close(fd);
  EXPECT_EQ(ReadBytes(dir.File("f")), "abc");
}

}  // namespace
