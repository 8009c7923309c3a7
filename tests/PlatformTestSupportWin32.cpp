// The platform support of the tests (PlatformTestSupport.h) with the Windows calls.
// Windows has no FIFOs, no socket files and no permission bits beyond "read-only";
// what it lacks fails here, and the tests that need it skip.
#include <windows.h>

#include <signal.h>
#include <time.h>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <cwchar>
#include <future>
#include <map>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "PlatformTestSupport.h"
#include "files/FileAccess.h"
#include "text/WideText.h"

namespace faldine {

namespace {

std::wstring SystemPath(const std::string& path) { return WideFromUtf8(path); }

}  // namespace

std::optional<std::string> MissingFeature(PlatformFeature feature) {
  switch (feature) {
    case PlatformFeature::SpecialFiles:
      return "Windows has no FIFOs or socket files";
    case PlatformFeature::PermissionBits:
      return "Windows files have no permission bits but the read-only attribute";
    case PlatformFeature::SymbolicLinks:
      return "symbolic links need a privilege that ordinary users lack on Windows";
    case PlatformFeature::DirectoryTimes:
      return "the modification time of a directory cannot be set here";
    case PlatformFeature::ComposingCodePage:
      return "Windows reads the combining marks of windows-1258 as characters of their own";
  }
  return std::nullopt;
}

std::optional<std::string> MakeUniqueDirectory(const std::string& prefix) {
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = prefix;
    for (int i = 0; i < 6; ++i) path += kCharacters[pick(random)];
    if (::CreateDirectoryW(SystemPath(path).c_str(), nullptr)) return path;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  return std::nullopt;
}

bool MakeFifo(const std::string&) { return false; }

bool MakeSocket(const std::string&) { return false; }

OnePageFifo::OnePageFifo(const std::string&) {}

OnePageFifo::~OnePageFifo() = default;

// The write bits stand for the read-only attribute: none of them makes the file
// read-only.
bool SetPermissionBits(const std::string& path, unsigned bits) {
  const std::wstring name = SystemPath(path);
  const DWORD attributes = ::GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const DWORD readOnly = (bits & 0222) == 0 ? FILE_ATTRIBUTE_READONLY : 0;
  const DWORD changed = (attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) | readOnly;
  return ::SetFileAttributesW(name.c_str(), changed == 0 ? FILE_ATTRIBUTE_NORMAL : changed) != 0;
}

std::optional<unsigned> PermissionBits(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(SystemPath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return (attributes & FILE_ATTRIBUTE_READONLY) ? 0444u : 0666u;
}

UndeletableFile::UndeletableFile(const std::string& path) : FHolder(0) {
  const HANDLE file =
      ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    FStillDeletable = "the file cannot be opened";
    return;
  }
  FHolder = reinterpret_cast<std::intptr_t>(file);
}

UndeletableFile::~UndeletableFile() {
  if (FHolder != 0) ::CloseHandle(reinterpret_cast<HANDLE>(FHolder));
}

// New files get no permission bits on Windows: nothing to mask.
// An ordinary user's rights are what the tests run with: nothing to give up.
OrdinaryUserRights::OrdinaryUserRights() = default;

OrdinaryUserRights::~OrdinaryUserRights() = default;

FileCreationMask::FileCreationMask(unsigned mask) : FPrevious(mask) {}

FileCreationMask::~FileCreationMask() = default;

bool SetModifiedAgo(const std::string& path, std::chrono::seconds age) {
  const HANDLE file =
      ::CreateFileW(SystemPath(path).c_str(), FILE_WRITE_ATTRIBUTES,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER time{{now.dwLowDateTime, now.dwHighDateTime}};
  time.QuadPart -= static_cast<ULONGLONG>(age.count()) * 10000000;
  const FILETIME modified{time.LowPart, time.HighPart};
  const bool set = ::SetFileTime(file, nullptr, &modified, &modified) != 0;
  ::CloseHandle(file);
  return set;
}

// A lock is owned by the thread that took it, and the same thread could take it again:
// the other run's lock is held by a thread of its own, as another process would hold it.
// A Windows lock belongs to the thread that took it: a thread of its own takes it, holds
// it and gives it back, and ends once it has.
struct HeldDirectoryLock::Holder {
  std::promise<void> Release;
  std::thread Owner;
};

HeldDirectoryLock::HeldDirectoryLock(const std::string& directory)
    : FHolder(std::make_unique<Holder>()) {
  std::promise<bool> held;
  std::future<bool> wasHeld = held.get_future();
  FHolder->Owner =
      std::thread([directory, &held, released = FHolder->Release.get_future()]() mutable {
        DirectoryLocks locks;
        held.set_value(LockAsAnotherRun(locks, directory));
        released.wait();
      });
  FHeld = wasHeld.get();
}

HeldDirectoryLock::~HeldDirectoryLock() { Release(); }

void HeldDirectoryLock::Release() {
  if (FHolder) {
    FHolder->Release.set_value();
    FHolder->Owner.join();
    FHolder.reset();
  }
  FHeld = false;
}

void SetEnvironment(const std::string& name, const std::string& value) {
  ::_putenv_s(name.c_str(), value.c_str());
}

void UnsetEnvironment(const std::string& name) { ::_putenv_s(name.c_str(), ""); }

TimeZoneRule::TimeZoneRule(const std::string& rule) {
  if (const char* previous = std::getenv("TZ")) FPrevious = previous;
  SetEnvironment("TZ", rule);
  ::_tzset();
}

TimeZoneRule::~TimeZoneRule() {
  SetEnvironment("TZ", FPrevious.value_or(""));  // "" removes it
  ::_tzset();
}

namespace {

// The C library's name of a locale named as on POSIX ("de_DE.UTF-8" gives "de-DE").
std::string RuntimeLocaleName(const char* name) {
  if (std::string_view(name) == "C") return name;
  return Utf8FromWide(WindowsLocaleName(name));
}

}  // namespace

bool LocaleInstalled(const char* name) {
  if (!::IsValidLocaleName(WindowsLocaleName(name).c_str())) return false;
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const bool known = std::setlocale(LC_ALL, RuntimeLocaleName(name).c_str()) != nullptr;
  std::setlocale(LC_ALL, previous.c_str());
  return known;
}

bool SetProcessLocale(const char* name) {
  return std::setlocale(LC_ALL, RuntimeLocaleName(name).c_str()) != nullptr;
}

std::string ProcessDecimalPoint() { return std::localeconv()->decimal_point; }

std::string DiskFullCause() { return std::system_category().message(ERROR_DISK_FULL); }

namespace {

// One argument of a command line as the C runtime splits it again: quoted when it holds
// a blank or a quote, its quotes and the backslashes before them escaped.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

// This process's environment without `removed`, then with `variables`, as a block of
// "NAME=value" texts each ended by a zero, and a zero after the last.
std::wstring EnvironmentBlock(const ProgramLaunch& launch) {
  std::map<std::wstring, std::wstring> variables;
  wchar_t* current = ::GetEnvironmentStringsW();
  for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    const std::wstring text(entry);
    const std::size_t equals = text.find(L'=', 1);
    if (equals != std::wstring::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  ::FreeEnvironmentStringsW(current);
  for (const std::string& name : launch.RemovedVariables) variables.erase(WideFromUtf8(name));
  for (const auto& [name, value] : launch.Variables)
    variables[WideFromUtf8(name)] = WideFromUtf8(value);
  std::wstring block;
  for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
  return block + L'\0';
}

HANDLE InheritableOutputFile(const std::string& path) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return ::CreateFileW(SystemPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The exit status of a program that cannot be run, as a shell gives it.
constexpr int kCannotRun = 127;

}  // namespace

ChildProgram::ChildProgram(const ProgramLaunch& launch) : FProcess(0) {
  std::wstring commandLine = QuotedArgument(WideFromUtf8(launch.Program));
  for (const std::string& argument : launch.Arguments) {
    commandLine += L" " + QuotedArgument(WideFromUtf8(argument));
  }
  std::wstring environment = EnvironmentBlock(launch);
  const HANDLE out = InheritableOutputFile(launch.StandardOutput);
  const HANDLE err = InheritableOutputFile(launch.StandardError);
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    throw std::runtime_error("cannot start " + launch.Program);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  const std::wstring directory = SystemPath(launch.WorkingDirectory);
  const bool started =
      ::CreateProcessW(SystemPath(launch.Program).c_str(), commandLine.data(), nullptr, nullptr,
                       TRUE, CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP,
                       environment.data(), directory.c_str(), &startup, &process);
  ::CloseHandle(out);
  ::CloseHandle(err);
  if (!started) {
    FRunning = false;  // as a program that cannot be run: it "exits" with 127
    return;
  }
  ::CloseHandle(process.hThread);
  FProcess = reinterpret_cast<std::intptr_t>(process.hProcess);
}

ChildProgram::~ChildProgram() {
  if (FRunning) Kill();
  if (FProcess != 0) ::CloseHandle(reinterpret_cast<HANDLE>(FProcess));
}

void ChildProgram::Interrupt() {
  if (FProcess != 0) {
    ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT,
                               ::GetProcessId(reinterpret_cast<HANDLE>(FProcess)));
  }
}

std::optional<int> ChildProgram::WaitForExit(std::chrono::milliseconds timeout) {
  if (FProcess == 0) return kCannotRun;
  const HANDLE process = reinterpret_cast<HANDLE>(FProcess);
  if (::WaitForSingleObject(process, static_cast<DWORD>(timeout.count())) != WAIT_OBJECT_0) {
    return std::nullopt;
  }
  FRunning = false;
  DWORD status = 0;
  ::GetExitCodeProcess(process, &status);
  return static_cast<int>(status);
}

void ChildProgram::Kill() {
  if (FProcess != 0) {
    const HANDLE process = reinterpret_cast<HANDLE>(FProcess);
    ::TerminateProcess(process, 1);
    ::WaitForSingleObject(process, INFINITE);
  }
  FRunning = false;
}

int RunShellCommand(const std::string& command) { return std::system(command.c_str()); }

// The C runtime's Ctrl-C: raised in this process, to the handler signal() set.
void PressCtrlC() { ::raise(SIGINT); }

namespace {

volatile sig_atomic_t gCtrlCCount = 0;

void CountCtrlC(int signal) {
  gCtrlCCount = gCtrlCCount + 1;
  ::signal(signal, CountCtrlC);  // the C runtime resets it before each call
}

}  // namespace

CtrlCCounter::CtrlCCounter() : FPrevious(::signal(SIGINT, CountCtrlC)) { gCtrlCCount = 0; }

CtrlCCounter::~CtrlCCounter() { ::signal(SIGINT, FPrevious); }

int CtrlCCounter::Count() const { return gCtrlCCount; }

}  // namespace faldine
