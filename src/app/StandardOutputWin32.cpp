// Standard output on Windows. A console is written in UTF-16 (WriteConsoleW), so that it
// shows the UTF-8 text whatever its code page; a pipe or a file gets the UTF-8 bytes as
// they are.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <system_error>

#include "app/StandardOutput.h"
#include "text/WideText.h"

namespace faldine {

namespace {

std::string LastErrorText() {
  return std::system_category().message(static_cast<int>(::GetLastError()));
}

bool IsConsole(HANDLE output) {
  DWORD mode = 0;
  return ::GetConsoleMode(output, &mode) != 0;
}

bool WriteToConsole(HANDLE console, std::string_view bytes) {
  const std::wstring text = WideFromUtf8(bytes);
  std::wstring_view rest = text;
  while (!rest.empty()) {
    DWORD written = 0;
    if (!::WriteConsoleW(console, rest.data(), static_cast<DWORD>(rest.size()), &written,
                         nullptr) ||
        written == 0) {
      return false;
    }
    rest.remove_prefix(written);
  }
  return true;
}

bool WriteBytes(HANDLE output, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(output, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

std::optional<std::string> WriteToStandardOutput(std::string_view bytes) {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return "no standard output";
  const bool written =
      IsConsole(output) ? WriteToConsole(output, bytes) : WriteBytes(output, bytes);
  if (written) return std::nullopt;
  return LastErrorText();
}

std::optional<std::string> CloseStandardOutputHandle() {
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output == nullptr || output == INVALID_HANDLE_VALUE) return std::nullopt;
  if (::CloseHandle(output)) return std::nullopt;
  return LastErrorText();
}

void KeepRunningWhenTheOutputReaderLeaves() {
  // Nothing to do: a write to a pipe whose reader has gone fails on Windows; it never
  // ends the program.
}

void WriteStandardErrorUnchanged() {
  // Best effort: a process without standard error has nothing to change.
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

}  // namespace faldine
