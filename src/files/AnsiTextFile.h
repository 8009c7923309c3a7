// The text files the back-office programs read: lines ended by CR LF, in the ANSI code
// page of the back-office PCs (Windows-1252, or the iconv encoding named by the
// environment variable FALDINE_CODEPAGE). Text comes in as UTF-8; a character the
// code page cannot hold is written as '?'.
//
// Lines are collected in a buffer and written in large blocks. Every write is checked:
// once one has failed, WriteLine and Close return false. Because of the buffer a
// failure may show only at a later WriteLine or at Close, so a writer must check Close.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "files/FileAccess.h"
#include "files/FileFailure.h"
#include "text/TextEncoding.h"

namespace faldine {

// Raised by writers whose file could not be written completely at its close.
class EInOutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  EInOutError(const std::string& message, std::optional<FileFailure> failure)
      : std::runtime_error(message), FFailure(std::move(failure)) {}

  // The file operation that failed, when one is known.
  const std::optional<FileFailure>& Failure() const { return FFailure; }

 private:
  std::optional<FileFailure> FFailure;
};

// The code page the text files are written in: FALDINE_CODEPAGE, else the system's
// (SystemAnsiCodePageName).
std::string AnsiCodePageName();

// Whether text files can be written in AnsiCodePageName(): iconv knows it by a plain
// name (no "//" option) and it writes every ASCII character as that one byte, as UTF-8
// and the single-byte code pages do (UTF-16 and UTF-32 do not: every line would get a
// byte order mark and every character two or four bytes).
bool AnsiCodePageIsUsable();

class AnsiTextFile {
 public:
  enum class OpenMode {
    CreateOrTruncate,  // a new, empty file
    Append,            // new lines after the existing ones; created when missing
  };

  AnsiTextFile() = default;
  // Closes an open file; a failure at that point cannot be reported: call Close().
  ~AnsiTextFile();
  AnsiTextFile(const AnsiTextFile&) = delete;
  AnsiTextFile& operator=(const AnsiTextFile&) = delete;

  // False when the file cannot be opened or created, or the code page is not usable
  // (AnsiCodePageIsUsable). Only a regular file is opened: a symbolic link (its target
  // is never written), a FIFO (never waited for), a directory, a device or a socket at
  // `path` is refused without being opened, truncated or written.
  bool Open(const std::string& path, OpenMode mode);
  bool IsOpen() const { return FFile != kNoFile; }

  // After Open refused something other than a regular file, the line that says so:
  // "Not a regular file: <path> (<kind>)", the kind being "symbolic link", "FIFO",
  // "directory", "device" or "socket". Empty otherwise.
  const std::string& NotRegularFileMessage() const { return FNotRegularFileMessage; }

  // The first operation that failed on the file of the last Open: the path it was
  // opened with and the cause, the system's error text of the failed open, write or
  // close, or "Not a regular file (<kind>)" for a file Open refused. Nothing while none
  // failed (an unusable code page is no failure of the file).
  const std::optional<FileFailure>& Failure() const { return FFailure; }

  // Adds `text` and CR LF. False once any write of this file has failed.
  bool WriteLine(std::string_view text);

  // Writes what is buffered and closes the file. False when any write or the close
  // failed; true when no file is open.
  bool Close();

  // Close() for the writers whose close failure raises: raises EInOutError ("Unable to
  // complete" and `path`) when the close fails, unless a failed write was already
  // reported (a failed line leaves the buffered rest unwritten, so the close fails too
  // and would report the same fault twice); the exception carries Failure(). Returns
  // whether the close succeeded.
  bool CloseOrRaise(const std::string& path, bool writeFailureReported = false);

 private:
  bool Flush();
  bool IsRegularFile(const std::string& path, FileKind kind);
  // Keeps `cause` unless an earlier failure was kept.
  void NoteFailure(std::string_view cause);
  // NoteFailure with the text of errno.
  void NoteSystemFailure();

  NativeFile FFile = kNoFile;
  std::string FPath;
  std::optional<FileFailure> FFailure;
  std::string FBuffer;
  std::unique_ptr<Utf8Encoder> FEncoder;
  std::string FNotRegularFileMessage;
};

}  // namespace faldine
