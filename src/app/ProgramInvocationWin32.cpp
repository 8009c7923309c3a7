// How the program was started, on Windows: the command line in UTF-16, as the system
// keeps it (main's argv is in the ANSI code page and loses what it cannot hold).
#include <windows.h>

#include <shellapi.h>

#include "app/ProgramInvocation.h"
#include "text/WideText.h"

namespace faldine {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (arguments == nullptr) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> result;
  for (int i = 0; i < count; ++i) result.push_back(Utf8FromWide(arguments[i]));
  ::LocalFree(arguments);
  return result;
}

std::filesystem::path OwnProgramPath() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace faldine
