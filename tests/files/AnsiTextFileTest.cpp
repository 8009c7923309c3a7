/*
 * Tests AnsiTextFile, which turns UTF-8 lines into bytes of a code page, ends each with CR LF and
 * writes them to a file. Each test opens a file in a temporary directory with Open, writes with
 * WriteLine and ends with Close or CloseOrRaise, then checks the bytes on disk or the failure the
 * file kept. FALDINE_CODEPAGE, set through CodePageOverride, selects the code page seen by
 * AnsiCodePageName, AnsiCodePageIsUsable and Open. While a FailingWrites object lives, the tests
 * expect writes to fail with ENOSPC.
 */
#include "files/AnsiTextFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "PlatformTestSupport.h"
#include "TestFiles.h"

namespace faldine {

namespace {

// Sets FALDINE_CODEPAGE for the lifetime of the object.
class CodePageOverride {
 public:
  explicit CodePageOverride(const char* name) { SetEnvironment("FALDINE_CODEPAGE", name); }
  // The variable is unset, not restored, so later tests see the code page used when it is absent.
  ~CodePageOverride() { UnsetEnvironment("FALDINE_CODEPAGE"); }
};

// Each step is checked with EXPECT, not ASSERT, so a failure is reported but the bytes are still
// returned; in Append mode they include the file's older lines.
std::string WriteLines(const std::string& path, AnsiTextFile::OpenMode mode,
                       std::initializer_list<std::string_view> lines) {
  AnsiTextFile file;
  EXPECT_TRUE(file.Open(path, mode));
  for (const std::string_view line : lines) EXPECT_TRUE(file.WriteLine(line));
  EXPECT_TRUE(file.Close());
  return ReadBytes(path);
}

TEST(AnsiTextFile, WritesWindows1252WithCrLfAndQuestionMarksForTheRest) {
  TempDir dir;
  EXPECT_EQ(AnsiCodePageName(), "WINDOWS-1252");
  // Traced: é (C3 A9) becomes E9, the euro sign (E2 82 AC) becomes 80, ł (C5 82) has no
  // Windows-1252 byte and becomes '?', and the empty line still gets its CR LF.
  EXPECT_EQ(WriteLines(dir.File("a.txt"), AnsiTextFile::OpenMode::CreateOrTruncate,
                       {"\xC3\xA9\xE2\x82\xAC", "\xC5\x82", "plain, \"quoted\"", ""}),
            "\xE9\x80\r\n?\r\nplain, \"quoted\"\r\n\r\n");
}

TEST(AnsiTextFile, AppendKeepsOldLinesAndCreateTruncates) {
  TempDir dir;
  const std::string path = dir.File("Shifts.Txt");
  EXPECT_EQ(WriteLines(path, AnsiTextFile::OpenMode::Append, {"one"}), "one\r\n");
  EXPECT_EQ(WriteLines(path, AnsiTextFile::OpenMode::Append, {"two"}), "one\r\ntwo\r\n");
  EXPECT_EQ(WriteLines(path, AnsiTextFile::OpenMode::CreateOrTruncate, {"three"}), "three\r\n");
}

// A file cut off in the middle of a line (a killed run, a full disk) gets its line
// ended before new lines follow: the first new line stays a line of its own.
TEST(AnsiTextFile, AppendEndsALineLeftUnfinished) {
  TempDir dir;
  const std::string path = dir.File("EMPJQZUB.DTX");
  // Pairs of bytes before and after appending "new": an empty file gets no extra line end, a file
  // ending in CR gets only the missing LF, and one ending in a bare LF counts as ended.
  const std::pair<std::string, std::string> cases[] = {
      {"", "new\r\n"},
      {"whole\r\n", "whole\r\nnew\r\n"},
      {"\"C\",12,10", "\"C\",12,10\r\nnew\r\n"},
      {"cut after CR\r", "cut after CR\r\nnew\r\n"},
      {"line feed only\n", "line feed only\nnew\r\n"},
  };
  for (const auto& [before, after] : cases) {
    WriteBytes(path, before);
    EXPECT_EQ(WriteLines(path, AnsiTextFile::OpenMode::Append, {"new"}), after) << before;
  }
}

TEST(AnsiTextFile, CodePageComesFromTheEnvironment) {
  TempDir dir;
  {
    CodePageOverride latin9("ISO-8859-15");
    // In ISO-8859-15 the euro sign is A4 and é stays E9.
    EXPECT_EQ(WriteLines(dir.File("a.txt"), AnsiTextFile::OpenMode::CreateOrTruncate,
                         {"\xE2\x82\xAC\xC3\xA9"}),
              "\xA4\xE9\r\n");
  }
  // Open fails for each of these names before the file is created, which the check after the loop
  // confirms.
  for (const char* unusable : {"no-such-code-page", "UTF-16", "WINDOWS-1252//TRANSLIT"}) {
    CodePageOverride codePage(unusable);
    EXPECT_FALSE(AnsiCodePageIsUsable()) << unusable;
    AnsiTextFile file;
    EXPECT_FALSE(file.Open(dir.File("b.txt"), AnsiTextFile::OpenMode::CreateOrTruncate));
  }
  EXPECT_FALSE(std::filesystem::exists(dir.File("b.txt")));
  CodePageOverride utf8("UTF-8");
  EXPECT_TRUE(AnsiCodePageIsUsable());
}

TEST(AnsiTextFile, ReportsFilesThatCannotBeOpened) {
  TempDir dir;
  AnsiTextFile file;
  // A directory is refused with a message naming its kind; a missing parent gives an empty
  // message, and WriteLine after any failed Open returns false.
  EXPECT_FALSE(file.Open(dir.Path().string(), AnsiTextFile::OpenMode::Append));
  EXPECT_EQ(file.NotRegularFileMessage(),
            "Not a regular file: " + dir.Path().string() + " (directory)");
  EXPECT_FALSE(file.Open(dir.File("missing/x.txt"), AnsiTextFile::OpenMode::CreateOrTruncate));
  EXPECT_EQ(file.NotRegularFileMessage(), "");  // not there: no other kind of file
  EXPECT_FALSE(file.WriteLine("nowhere"));
}

TEST(AnsiTextFile, NeverOpensADevice) {
  for (const AnsiTextFile::OpenMode mode :
       {AnsiTextFile::OpenMode::Append, AnsiTextFile::OpenMode::CreateOrTruncate}) {
    AnsiTextFile file;
    EXPECT_FALSE(file.Open("/dev/null", mode));
    EXPECT_EQ(file.NotRegularFileMessage(), "Not a regular file: /dev/null (device)");
  }
}

TEST(AnsiTextFile, ReportsAFailedWriteAtTheLatestOnClose) {
  TempDir dir;
  AnsiTextFile file;
  ASSERT_TRUE(file.Open(dir.File("a.txt"), AnsiTextFile::OpenMode::CreateOrTruncate));
  FailingWrites failing;
  // The short line only fills the buffer, so the failure shows when Close flushes it.
  file.WriteLine("lost");
  EXPECT_FALSE(file.Close());

  // A file larger than the buffer reports the failure while it is being written.
  ASSERT_TRUE(file.Open(dir.File("b.txt"), AnsiTextFile::OpenMode::CreateOrTruncate));
  const std::string line(1000, 'x');
  bool allWritten = true;
  // 200 lines of 1000 bytes exceed the buffer; WriteLine comes first in the && so it is still
  // called after a failure.
  for (int i = 0; i < 200; ++i) allWritten = file.WriteLine(line) && allWritten;
  EXPECT_FALSE(allWritten);
  EXPECT_FALSE(file.WriteLine("after the failure"));
  EXPECT_FALSE(file.Close());
}

// A file keeps the first operation on it that failed, with the path it was opened with,
// until it is opened again; a close that raises carries it.
TEST(AnsiTextFile, KeepsTheFirstFailedOperationUntilOpenedAgain) {
  TempDir dir;
  AnsiTextFile file;
  const std::string missing = dir.File("missing/x.txt");
  EXPECT_FALSE(file.Open(missing, AnsiTextFile::OpenMode::CreateOrTruncate));
  EXPECT_EQ(file.Failure(), (FileFailure{missing, std::strerror(ENOENT)}));
  // A later failed Open replaces the kept failure with its own path and cause.
  EXPECT_FALSE(file.Open(dir.Path().string(), AnsiTextFile::OpenMode::Append));
  EXPECT_EQ(file.Failure(), (FileFailure{dir.Path().string(), "Not a regular file (directory)"}));

  const std::string path = dir.File("a.txt");
  ASSERT_TRUE(file.Open(path, AnsiTextFile::OpenMode::CreateOrTruncate));
  EXPECT_EQ(file.Failure(), std::nullopt);
  {
    FailingWrites failing;
    // The line is only buffered, so WriteLine succeeds; the flush in CloseOrRaise fails and raises
    // EInOutError.
    EXPECT_TRUE(file.WriteLine("buffered"));
    try {
      file.CloseOrRaise(path);
      ADD_FAILURE() << "no exception";
    } catch (const EInOutError& error) {
      EXPECT_EQ(error.Failure(), (FileFailure{path, std::strerror(ENOSPC)}));
    }
  }
  // The failure outlives the exception until the next successful Open clears it.
  EXPECT_EQ(file.Failure(), (FileFailure{path, std::strerror(ENOSPC)}));

  ASSERT_TRUE(file.Open(path, AnsiTextFile::OpenMode::Append));
  EXPECT_TRUE(file.WriteLine("written"));
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(file.Failure(), std::nullopt);
}

}  // namespace

}  // namespace faldine
