#include "files/AnsiTextFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "files/FileSystem.h"

namespace faldine {

namespace {

constexpr std::size_t kFlushThreshold = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What a file that is not a regular file is, in the words of the log.
std::string_view FileKind(mode_t mode) {
  if (S_ISLNK(mode)) return "symbolic link";
  if (S_ISFIFO(mode)) return "FIFO";
  if (S_ISDIR(mode)) return "directory";
  if (S_ISSOCK(mode)) return "socket";
  return "device";
}

// What the file of `size` bytes at `path` lacks at its end to end its last line: a
// run killed or a disk filled in the middle of a line leaves one unfinished, and the
// first line appended would be glued to it. Nothing for an empty or unreadable file.
std::string_view MissingLineEnd(const std::string& path, off_t size) {
  char last = '\n';
  if (size > 0) ReadOnlyFile(path).ReadAt(static_cast<std::uint64_t>(size - 1), &last, 1);
  if (last == '\n') return {};
  return last == '\r' ? kLineEnd.substr(1) : kLineEnd;
}

bool WriteQuestionMark(const UnencodableCharacter&, std::string& replacement) {
  replacement = "?";
  return true;
}

}  // namespace

std::string AnsiCodePageName() {
  const char* name = ::getenv("FALDINE_CODEPAGE");
  return name != nullptr && *name != '\0' ? name : "WINDOWS-1252";
}

bool AnsiCodePageIsUsable() { return Utf8Encoder(AnsiCodePageName()).IsAsciiCompatible(); }

AnsiTextFile::~AnsiTextFile() { Close(); }

bool AnsiTextFile::Open(const std::string& path, OpenMode mode) {
  Close();
  FPath = path;
  FFailure.reset();
  FNotRegularFileMessage.clear();
  FEncoder = std::make_unique<Utf8Encoder>(AnsiCodePageName());
  if (!FEncoder->IsAsciiCompatible()) return false;
  // Whatever stands at the path is looked at before it is opened: opening a device may
  // act on it already.
  struct stat found;
  if (::lstat(path.c_str(), &found) == 0 && !IsRegularFile(path, found.st_mode)) return false;
  // Should the path change in between, the open neither follows a link nor waits for a
  // FIFO's reader (for a regular file the flag changes nothing), and the file is
  // truncated only once it is known to be regular.
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY |
                    (mode == OpenMode::Append ? O_APPEND : 0);
  FFd = ::open(path.c_str(), flags, 0666);
  if (FFd < 0) {
    NoteSystemFailure();
    return false;
  }
  if (::fstat(FFd, &found) != 0 || !IsRegularFile(path, found.st_mode) ||
      (mode == OpenMode::CreateOrTruncate && ::ftruncate(FFd, 0) != 0)) {
    NoteSystemFailure();  // kept only when the file was not refused for its kind
    ::close(std::exchange(FFd, -1));
    return false;
  }
  if (mode == OpenMode::Append) FBuffer = MissingLineEnd(path, found.st_size);
  return true;
}

// Whether `mode` is a regular file's; otherwise keeps the message that says what is at
// `path`.
bool AnsiTextFile::IsRegularFile(const std::string& path, mode_t mode) {
  if (S_ISREG(mode)) return true;
  const std::string kind = " (" + std::string(FileKind(mode)) + ")";
  FNotRegularFileMessage = "Not a regular file: " + path + kind;
  NoteFailure("Not a regular file" + kind);
  return false;
}

void AnsiTextFile::NoteFailure(std::string_view cause) {
  if (!FFailure) FFailure = FileFailure{FPath, std::string(cause)};
}

void AnsiTextFile::NoteSystemFailure() { NoteFailure(std::strerror(errno)); }

bool AnsiTextFile::WriteLine(std::string_view text) {
  if (!IsOpen() || FFailure) return false;
  if (IsAscii(text)) {  // the code page writes ASCII as it is
    FBuffer.append(text);
    FBuffer.append(kLineEnd);
  } else {
    std::string line(text);
    line.append(kLineEnd);
    FEncoder->Append(line, FBuffer, WriteQuestionMark);
  }
  return FBuffer.size() < kFlushThreshold || Flush();
}

bool AnsiTextFile::Flush() {
  if (!FFailure && !WriteAll(FFd, FBuffer)) NoteSystemFailure();
  FBuffer.clear();
  return !FFailure;
}

bool AnsiTextFile::Close() {
  if (!IsOpen()) return true;
  const bool flushed = Flush();
  const bool closed = ::close(FFd) == 0;
  if (!closed) NoteSystemFailure();
  FFd = -1;
  return flushed && closed;
}

bool AnsiTextFile::CloseOrRaise(const std::string& path, bool writeFailureReported) {
  const bool closed = Close();
  if (!closed && !writeFailureReported) throw EInOutError("Unable to complete " + path, FFailure);
  return closed;
}

}  // namespace faldine
