#include "files/AnsiTextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "files/FileSystem.h"
#include "text/EncodingConverter.h"

namespace faldine {

namespace {

constexpr std::size_t kFlushThreshold = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// What a file that is not a regular file is, in the words of the log.
std::string_view KindWord(FileKind kind) {
  switch (kind) {
    case FileKind::SymbolicLink:
      return "symbolic link";
    case FileKind::Fifo:
      return "FIFO";
    case FileKind::Directory:
      return "directory";
    case FileKind::Socket:
      return "socket";
    default:
      return "device";
  }
}

// What the file of `size` bytes at `path` lacks at its end to end its last line: a
// run killed or a disk filled in the middle of a line leaves one unfinished, and the
// first line appended would be glued to it. Nothing for an empty or unreadable file.
std::string_view MissingLineEnd(const std::string& path, std::int64_t size) {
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
  const char* name = std::getenv("FALDINE_CODEPAGE");
  return name != nullptr && *name != '\0' ? name : SystemAnsiCodePageName();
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
  const std::optional<FileStatus> found = StatusOf(path, Links::NotFollowed);
  if (found && !IsRegularFile(path, found->Kind)) return false;
  // Should the path change in between, the open neither follows a link nor waits for a
  // FIFO's reader, and the file is truncated only once it is known to be regular.
  FFile = OpenFileForWriting(path, mode == OpenMode::Append);
  if (FFile == kNoFile) {
    NoteSystemFailure();
    return false;
  }
  const std::optional<FileStatus> opened = StatusOfOpenFile(FFile);
  if (!opened || !IsRegularFile(path, opened->Kind) ||
      (mode == OpenMode::CreateOrTruncate && !TruncateFile(FFile))) {
    NoteSystemFailure();  // kept only when the file was not refused for its kind
    CloseFile(std::exchange(FFile, kNoFile));
    return false;
  }
  if (mode == OpenMode::Append) FBuffer = MissingLineEnd(path, opened->Identity.Size);
  return true;
}

// Whether `kind` is a regular file's; otherwise keeps the message that says what is at
// `path`.
bool AnsiTextFile::IsRegularFile(const std::string& path, FileKind kind) {
  if (kind == FileKind::RegularFile) return true;
  const std::string kindText = " (" + std::string(KindWord(kind)) + ")";
  FNotRegularFileMessage = "Not a regular file: " + path + kindText;
  NoteFailure("Not a regular file" + kindText);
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
  if (!FFailure && !WriteAll(FFile, FBuffer)) NoteSystemFailure();
  FBuffer.clear();
  return !FFailure;
}

bool AnsiTextFile::Close() {
  if (!IsOpen()) return true;
  const bool flushed = Flush();
  const bool closed = CloseFile(std::exchange(FFile, kNoFile));
  if (!closed) NoteSystemFailure();
  return flushed && closed;
}

bool AnsiTextFile::CloseOrRaise(const std::string& path, bool writeFailureReported) {
  const bool closed = Close();
  if (!closed && !writeFailureReported) throw EInOutError("Unable to complete " + path, FFailure);
  return closed;
}

}  // namespace faldine
