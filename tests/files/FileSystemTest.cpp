#include "files/FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include "PlatformTestSupport.h"
#include "TestFiles.h"
#include "files/AtomicSave.h"

namespace faldine {

namespace {

// A buffer for ReadAll that holds at most `limit` bytes.
class StringBuffer final : public ReadBuffer {
 public:
  explicit StringBuffer(std::size_t limit = std::string().max_size()) : FLimit(limit) {}

  char* Enlarge(std::size_t size, std::size_t kept) override {
    if (size > FLimit) return nullptr;
    Kept.push_back(kept);
    Text.resize(size);
    return Text.data();
  }

  std::string Text;
  std::vector<std::size_t> Kept;  // of each call

 private:
  std::size_t FLimit;
};

// The file's whole content, as ReadAll gives it.
std::optional<std::string> ReadAll(const ReadOnlyFile& file) {
  StringBuffer buffer;
  const std::optional<std::size_t> size = file.ReadAll(buffer);
  if (!size) return std::nullopt;
  return buffer.Text.substr(0, *size);
}

TEST(FileSystem, ReadOnlyFileReadsRegularFilesOnly) {
  TempDir dir;
  WriteBytes(dir.File("a.xml"), std::string("x\0y", 3));
  EXPECT_EQ(ReadAll(ReadOnlyFile(dir.File("a.xml"))), std::string("x\0y", 3));
  EXPECT_EQ(ReadAll(ReadOnlyFile(dir.Path().string())), std::nullopt);
  EXPECT_EQ(ReadAll(ReadOnlyFile(dir.File("missing.xml"))), std::nullopt);

  const ReadOnlyFile file(dir.File("a.xml"));
  char buffer[8];
  EXPECT_EQ(file.ReadAt(1, buffer, sizeof buffer), 2u);
  EXPECT_EQ(std::string_view(buffer, 2), std::string_view("\0y", 2));
  EXPECT_EQ(file.ReadAt(3, buffer, sizeof buffer), 0u);  // the end
}

TEST(FileSystem, ReadOnlyFileRefusesAFifoWithoutWaitingForAWriter) {
  if (const auto missing = MissingFeature(PlatformFeature::SpecialFiles)) GTEST_SKIP() << *missing;

  TempDir dir;
  const std::string fifo = dir.File("pipe.xml");
  ASSERT_TRUE(MakeFifo(fifo));
  auto read = std::async(std::launch::async, [&] { return ReadAll(ReadOnlyFile(fifo)); });
  if (read.wait_for(kHangTimeout) == std::future_status::timeout) {
    ADD_FAILURE() << "Opening waits for a writer on a FIFO";
    CloseFile(OpenFileForWriting(fifo, false));  // lets the reader go
  }
  EXPECT_EQ(read.get(), std::nullopt);
}

TEST(FileSystem, ReadOnlyFileReadsPastTheSizeTheFileHadWhenOpened) {
  // The kernel reports a size of 0 for this file and then gives its whole text.
  StringBuffer buffer;
  const std::optional<std::size_t> size = ReadOnlyFile("/proc/self/status").ReadAll(buffer);
  ASSERT_TRUE(size.has_value());
  const std::string status = buffer.Text.substr(0, *size);
  EXPECT_EQ(status.rfind("Name:", 0), 0u);
  EXPECT_NE(status.find("\nPid:"), std::string::npos);
  EXPECT_EQ(status.back(), '\n');
  // One byte at first, then twice as much each time, keeping what was read.
  const std::vector<std::size_t> kept(buffer.Kept.begin(), buffer.Kept.begin() + 3);
  EXPECT_EQ(kept, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(buffer.Kept.back() * 2, buffer.Text.size());
}

TEST(FileSystem, ReadOnlyFileFailsWhenTheBufferHasNoRoomForTheFile) {
  TempDir dir;
  WriteBytes(dir.File("a.xml"), "<a/>");
  StringBuffer enough(5);  // the file and a byte to see its end
  EXPECT_EQ(ReadOnlyFile(dir.File("a.xml")).ReadAll(enough), 4u);
  EXPECT_EQ(enough.Kept, std::vector<std::size_t>{0});
  StringBuffer tooSmall(4);
  EXPECT_EQ(ReadOnlyFile(dir.File("a.xml")).ReadAll(tooSmall), std::nullopt);
  // A file that grows while it is read, past what the buffer holds.
  StringBuffer oneByte(1);
  EXPECT_EQ(ReadOnlyFile("/proc/self/status").ReadAll(oneByte), std::nullopt);
}

TEST(FileSystem, AtomicWriteReplacesTheFileKeepingItsPermissionBits) {
  if (const auto missing = MissingFeature(PlatformFeature::PermissionBits))
    GTEST_SKIP() << *missing;

  TempDir dir;
  const std::string path = dir.File("data.xml");
  WriteBytes(path, "old content");
  ASSERT_TRUE(SetPermissionBits(path, 0640));
  EXPECT_TRUE(WriteFileAtomically(path, "new"));
  EXPECT_EQ(ReadBytes(path), "new");
  EXPECT_EQ(PermissionBits(path), 0640u);
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});
}

TEST(FileSystem, AtomicWriteCreatesAMissingFileWithTheUsualBits) {
  if (const auto missing = MissingFeature(PlatformFeature::PermissionBits))
    GTEST_SKIP() << *missing;

  TempDir dir;
  {
    const FileCreationMask mask(022);
    EXPECT_TRUE(WriteFileAtomically(dir.File("new.xml"), "content"));
  }
  EXPECT_EQ(ReadBytes(dir.File("new.xml")), "content");
  EXPECT_EQ(PermissionBits(dir.File("new.xml")), 0644u);
}

TEST(FileSystem, AtomicWriteFollowsSymbolicLinksToTheRealFile) {
  if (const auto missing = MissingFeature(PlatformFeature::SymbolicLinks)) GTEST_SKIP() << *missing;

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
  ASSERT_TRUE(SetPermissionBits(path, 0444));
  EXPECT_FALSE(WriteFileAtomically(path, "new content"));
  EXPECT_EQ(ReadBytes(path), "old content");
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});

  EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/dir/data.xml"), "x"));
  EXPECT_FALSE(WriteFileAtomically(dir.Path().string(), "x"));  // a directory
}

// A replacement that expects a version of the file leaves any other version alone: one
// found at the start, and one another program put in place while the new content was
// being written (the check just before the rename).
TEST(FileSystem, ReplacementExpectingAVersionLeavesAnyOtherVersionAlone) {
  TempDir dir;
  static std::string gPath;
  gPath = dir.File("data.xml");
  WriteBytes(gPath, "read by the run");
  const FileIdentity read = IdentityOf(gPath).value();

  FileIdentity written;
  ASSERT_EQ(ReplaceFileAtomically(gPath, "cleaned", &read, &written), ReplaceOutcome::Replaced);
  EXPECT_EQ(ReadBytes(gPath), "cleaned");
  EXPECT_EQ(IdentityOf(gPath), written);

  EXPECT_EQ(ReplaceFileAtomically(gPath, "cleaned again", &read), ReplaceOutcome::FileChanged);
  EXPECT_EQ(ReadBytes(gPath), "cleaned");

  const WriteFunction previous =
      SetWriteFunction([](NativeFile file, const void* buffer, std::size_t count) {
        WriteBytes(gPath + ".new", "dropped meanwhile");
        std::filesystem::rename(gPath + ".new", gPath);
        return WriteToFile(file, buffer, count);
      });
  EXPECT_EQ(ReplaceFileAtomically(gPath, "cleaned again", &written), ReplaceOutcome::FileChanged);
  SetWriteFunction(previous);
  EXPECT_EQ(ReadBytes(gPath), "dropped meanwhile");
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});
}

// A save written in pieces gives the file their bytes one after the other.
TEST(AtomicFileSave, PiecesWrittenOneAfterTheOtherMakeTheFile) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  WriteBytes(path, "old content");
  AtomicFileSave save;
  ASSERT_TRUE(save.Begin(path));
  for (const char* piece : {"<r>", "", "text", "</r>\n"}) EXPECT_TRUE(save.Write(piece));
  EXPECT_EQ(ReadBytes(path), "old content");  // until the commit
  FileIdentity written;
  ASSERT_EQ(save.Commit(&written), ReplaceOutcome::Replaced);
  EXPECT_EQ(ReadBytes(path), "<r>text</r>\n");
  EXPECT_EQ(IdentityOf(path), written);
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});
}

// The first failed write fails the save, whichever piece it was: the commit reports why
// even when later writes would have worked, and leaves the old file and no temporary
// file.
TEST(AtomicFileSave, AFailedWriteFailsTheCommitWithItsCause) {
  const std::string_view pieces[] = {"<r>", "text", "</r>"};
  for (std::size_t failing = 0; failing < std::size(pieces); ++failing) {
    SCOPED_TRACE("piece " + std::to_string(failing) + " fails");
    TempDir dir;
    const std::string path = dir.File("data.xml");
    WriteBytes(path, "old content");
    AtomicFileSave save;
    ASSERT_TRUE(save.Begin(path));
    for (std::size_t piece = 0; piece < std::size(pieces); ++piece) {
      std::optional<FailingWrites> full;
      if (piece == failing) full.emplace();
      EXPECT_EQ(save.Write(pieces[piece]), piece < failing);
    }
    errno = 0;
    EXPECT_EQ(save.Commit(), ReplaceOutcome::Failed);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(ReadBytes(path), "old content");
    EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{"data.xml"});
  }
}

// A save given up, by Abort or by its end without a commit, leaves the old file (or no
// file) and removes its temporary file.
TEST(AtomicFileSave, AnAbandonedSaveLeavesTheFileAsItWas) {
  struct Case {
    std::string label;
    std::optional<std::string> old;  // nothing: no file before
    bool explicitAbort;
  };
  const Case cases[] = {
      {"aborted", "old content", true},
      {"ended without a commit", "old content", false},
      {"aborted, no file before", std::nullopt, true},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("data.xml");
    if (c.old) WriteBytes(path, *c.old);
    const std::vector<std::string> before = DirectoryEntries(dir.Path());
    {
      AtomicFileSave save;
      ASSERT_TRUE(save.Begin(path)) << c.label;
      EXPECT_TRUE(save.Write("new content")) << c.label;
      EXPECT_EQ(DirectoryEntries(dir.Path()).size(), before.size() + 1) << c.label;
      if (c.explicitAbort) save.Abort();
    }
    EXPECT_EQ(DirectoryEntries(dir.Path()), before) << c.label;
    if (c.old) {
      EXPECT_EQ(ReadBytes(path), *c.old) << c.label;
    }
  }
}

// A file's identity follows its content, not its permissions.
TEST(FileSystem, IdentityChangesWithTheContentOnly) {
  TempDir dir;
  const std::string path = dir.File("data.xml");
  WriteBytes(path, "content");
  const FileIdentity before = IdentityOf(path).value();
  ASSERT_TRUE(SetPermissionBits(path, 0600));
  EXPECT_EQ(IdentityOf(path), before);
  EXPECT_EQ(ReadOnlyFile(path).Identity(), before);
  WriteBytes(path, "content, longer");
  EXPECT_NE(IdentityOf(path), before);
  EXPECT_FALSE(IdentityOf(dir.Path().string()));  // a directory has none
}

TEST(FileSystem, AtomicWriteRemovesItsOwnStaleTemporaryFilesOnly) {
  if (const auto missing = MissingFeature(PlatformFeature::SymbolicLinks)) GTEST_SKIP() << *missing;

  enum class Kind { File, Directory, SymbolicLink };
  struct Entry {
    std::string name;
    Kind kind;
    std::chrono::seconds age;
    bool removed;
  };
  using std::chrono::seconds;
  const Entry entries[] = {
      {".data.xml.tmp-a1B2c3", Kind::File, seconds(120), true},    // left by a killed save
      {".data.xml.tmp-Zz9900", Kind::File, seconds(3600), true},   //
      {".data.xml.tmp-x1y2z3", Kind::File, seconds(5), false},     // maybe a save running now
      {".other.xml.tmp-a1B2c3", Kind::File, seconds(120), false},  // another file's
      {".data.xml.tmp-a1B2c", Kind::File, seconds(120), false},    // not the pattern
      {".data.xml.tmp-a1B2c3d", Kind::File, seconds(120), false},  //
      {".data.xml.tmp-a1.2c3", Kind::File, seconds(120), false},   //
      {"data.xml.tmp-a1B2c3", Kind::File, seconds(120), false},    //
      {".data.xml.tmp-dir123", Kind::Directory, seconds(120), false},
      {".data.xml.tmp-lnk123", Kind::SymbolicLink, seconds(120), false},
  };
  TempDir dir;
  WriteBytes(dir.Path() / "data.xml", "old");
  WriteBytes(dir.Path() / "kept", "the link's target");
  for (const Entry& entry : entries) {
    const std::filesystem::path path = dir.Path() / entry.name;
    switch (entry.kind) {
      case Kind::File:
        WriteBytes(path, "partial save");
        break;
      case Kind::Directory:
        std::filesystem::create_directory(path);
        break;
      case Kind::SymbolicLink:
        std::filesystem::create_symlink("kept", path);
        break;
    }
    ASSERT_TRUE(SetModifiedAgo(path.string(), entry.age));
  }
  ASSERT_TRUE(WriteFileAtomically(dir.File("data.xml"), "new"));
  EXPECT_EQ(ReadBytes(dir.Path() / "data.xml"), "new");
  EXPECT_EQ(ReadBytes(dir.Path() / "kept"), "the link's target");
  for (const Entry& entry : entries) {
    EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(dir.Path() / entry.name)),
              !entry.removed)
        << entry.name;
  }
}

TEST(FileSystem, ExistenceDirectoriesAndDelimiters) {
  if (const auto missing = MissingFeature(PlatformFeature::SpecialFiles)) GTEST_SKIP() << *missing;

  TempDir dir;
  WriteBytes(dir.File("file"), "x");
  EXPECT_TRUE(FileExists(dir.File("file")));
  EXPECT_FALSE(FileExists(dir.Path().string()));
  EXPECT_TRUE(DirectoryExists(dir.Path().string()));
  EXPECT_FALSE(DirectoryExists(dir.File("file")));

  EXPECT_EQ(RegularFileSize(dir.File("file")), 1u);
  std::filesystem::create_symlink("file", dir.Path() / "link");
  EXPECT_EQ(RegularFileSize(dir.File("link")), 1u);
  ASSERT_TRUE(MakeFifo(dir.File("fifo")));
  for (const char* other : {"fifo", "missing", "."}) {
    EXPECT_EQ(RegularFileSize(dir.File(other)), std::nullopt) << other;
  }

  EXPECT_TRUE(ForceDirectories(dir.File("a/b/c")));
  EXPECT_TRUE(DirectoryExists(dir.File("a/b/c")));
  EXPECT_FALSE(ForceDirectories(dir.File("file/sub")));  // a file stands in the way

  RemoveFileIfPresent(dir.File("file"));
  RemoveFileIfPresent(dir.File("file"));  // already gone: ignored
  EXPECT_FALSE(FileExists(dir.File("file")));
  std::filesystem::create_directory(dir.Path() / "Shifts.Txt");
  RemoveFileIfPresent(dir.File("Shifts.Txt"));  // files only: an empty directory stays
  EXPECT_TRUE(DirectoryExists(dir.File("Shifts.Txt")));

  EXPECT_EQ(IncludeTrailingPathDelimiter("/data/out"), "/data/out/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/data/out/"), "/data/out/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
}

// Every spelling of one directory resolves to one path, whether it exists yet or not.
TEST(FileSystem, ResolvedPathIsOnePathForEverySpellingExistingOrNot) {
  TempDir dir;
  const std::string real = FinalPath(dir.Path().string()).value();
  std::filesystem::create_directories(dir.Path() / "srv" / "a");
  const std::string out =
      real + kPathDelimiter + "srv" + kPathDelimiter + "a" + kPathDelimiter + "out";
  std::vector<std::string> spellings = {"srv/a/out", "srv/a/out/", "srv/./a//out",
                                        "srv/new/../a/out"};
  if (!MissingFeature(PlatformFeature::SymbolicLinks)) {
    std::filesystem::create_directory_symlink(dir.Path() / "srv" / "a", dir.Path() / "link");
    spellings.insert(spellings.end(), {"link/out", "link/../a/out", "link/new/../out"});
    EXPECT_EQ(ResolvedPath(dir.File("link/x/y")),
              out.substr(0, out.size() - 3) + "x" + kPathDelimiter + "y");
  }
  for (const bool exists : {false, true}) {
    if (exists) std::filesystem::create_directory(dir.Path() / "srv" / "a" / "out");
    for (const std::string& spelling : spellings) {
      EXPECT_EQ(ResolvedPath(dir.File(spelling)), out) << spelling << (exists ? "" : " (missing)");
    }
  }
  EXPECT_EQ(ResolvedPath(""), "");
}

// Two paths name one file when they resolve to one path, whether the file exists yet
// or not, or when they are two links of one file; where the file system ignores letter
// case, also when they differ in letter case only.
TEST(FileSystem, NameTheSameFileHoweverSpelledOrLinked) {
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "out");
  WriteBytes(dir.File("out/EMPJQZUB.DTX"), "gathered over past runs");
  std::filesystem::create_hard_link(dir.File("out/EMPJQZUB.DTX"), dir.File("hard"));
  const struct {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"out/EMPJQZUB.DTX", "out/./EMPJQZUB.DTX", true},
      {"out/EMPJQZUB.DTX", "new/../out/EMPJQZUB.DTX", true},
      {"out/PROJ.DTX", "out//PROJ.DTX", true},        // not written yet
      {"new/PROJ.DTX", "out/../new/PROJ.DTX", true},  // in a directory not made yet
      {"hard", "out/EMPJQZUB.DTX", true},
      {"out/EMPJQZUB.DTX", "out/PROJ.DTX", false},
      {"out/PROJ.DTX", "new/PROJ.DTX", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NameTheSameFile(dir.File(c.a), dir.File(c.b)), c.same) << c.a << " " << c.b;
  }
  EXPECT_EQ(NameTheSameFile(dir.File("out/PROJ.DTX"), dir.File("OUT/proj.dtx")),
            LetterCaseIsIgnored(dir.Path()));
  EXPECT_FALSE(NameTheSameFile("", ""));
  EXPECT_FALSE(NameTheSameFile(dir.File("out/EMPJQZUB.DTX"), ""));
}

TEST(FileSystem, RemovingALinkLeavesItsTarget) {
  if (const auto missing = MissingFeature(PlatformFeature::SymbolicLinks)) GTEST_SKIP() << *missing;

  TempDir dir;
  TempDir elsewhere;
  WriteBytes(elsewhere.File("target"), "kept");
  std::filesystem::create_symlink(elsewhere.File("target"), dir.Path() / "Schedule.Prv");
  RemoveFileIfPresent(dir.File("Schedule.Prv"));
  EXPECT_EQ(DirectoryEntries(dir.Path()), std::vector<std::string>{});
  EXPECT_EQ(ReadBytes(elsewhere.File("target")), "kept");
}

TEST(FileSystem, WriteAllReportsAFailedWrite) {
  TempDir dir;
  const NativeFile file = OpenFileForWriting(dir.File("f"), false);
  ASSERT_NE(file, kNoFile);
  EXPECT_TRUE(WriteAll(file, "abc"));
  {
    FailingWrites failing;
    EXPECT_FALSE(WriteAll(file, "def"));
    EXPECT_TRUE(WriteAll(file, ""));
  }
  CloseFile(file);
  EXPECT_EQ(ReadBytes(dir.File("f")), "abc");
}

}  // namespace

}  // namespace faldine
