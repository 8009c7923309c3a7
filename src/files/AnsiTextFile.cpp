#include "files/AnsiTextFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>

#include "files/FileSystem.h"

namespace {

constexpr std::size_t kFlushThreshold = 64 * 1024;
constexpr std::string_view kLineEnd = "\r\n";

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
  FFailed = false;
  FEncoder = std::make_unique<Utf8Encoder>(AnsiCodePageName());
  if (!FEncoder->IsAsciiCompatible()) return false;
  const int flags =
      O_WRONLY | O_CREAT | O_CLOEXEC | (mode == OpenMode::Append ? O_APPEND : O_TRUNC);
  FFd = ::open(path.c_str(), flags, 0666);
  return FFd >= 0;
}

bool AnsiTextFile::WriteLine(std::string_view text) {
  if (!IsOpen() || FFailed) return false;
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
  if (!FFailed && !WriteAll(FFd, FBuffer)) FFailed = true;
  FBuffer.clear();
  return !FFailed;
}

bool AnsiTextFile::Close() {
  if (!IsOpen()) return true;
  const bool flushed = Flush();
  const bool closed = ::close(FFd) == 0;
  FFd = -1;
  return flushed && closed;
}

bool AnsiTextFile::CloseOrRaise(const std::string& path, bool writeFailureReported) {
  const bool closed = Close();
  if (!closed && !writeFailureReported) throw EInOutError("Unable to complete " + path);
  return closed;
}
