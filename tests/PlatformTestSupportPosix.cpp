// The platform support of the tests (PlatformTestSupport.h) with the POSIX calls.
#include "PlatformTestSupport.h"

#include <fcntl.h>
#include <locale.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <utility>

namespace faldine {

std::optional<std::string> MissingFeature(PlatformFeature) { return std::nullopt; }

// mkdtemp replaces the six trailing X's in place, so `path` comes back holding the name it
// actually created.
std::optional<std::string> MakeUniqueDirectory(const std::string& prefix) {
  std::string path = prefix + "XXXXXX";
  if (::mkdtemp(path.data()) == nullptr) return std::nullopt;
  return path;
}

bool MakeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// On failure to create the FIFO, or to open or shrink it, FReader stays -1 and IsReady reports
// false.
OnePageFifo::OnePageFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) return;
  // Opened without waiting for a writer; the size belongs to the pipe, which lives on
  // while this end is open.
  FReader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  // Linux rounds a requested pipe size up to one page, so asking for 1 byte gives the smallest
  // buffer there is.
  if (FReader >= 0 && ::fcntl(static_cast<int>(FReader), F_SETPIPE_SZ, 1) < 0) {
    ::close(static_cast<int>(std::exchange(FReader, -1)));
  }
}

OnePageFifo::~OnePageFifo() {
  if (FReader >= 0) ::close(static_cast<int>(FReader));
}

bool MakeSocket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating zero, so a path of exactly its size is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  // Binding creates the socket file; closing the descriptor afterwards leaves that file on disk.
  const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

bool SetPermissionBits(const std::string& path, unsigned bits) {
  return ::chmod(path.c_str(), bits) == 0;
}

std::optional<unsigned> PermissionBits(const std::string& path) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of st_mode.
  return status.st_mode & 07777;
}

// The directory's permission bits are kept in FHolder, to be put back.
UndeletableFile::UndeletableFile(const std::string& path)
    : FHolder(-1), FDirectory(std::filesystem::path(path).parent_path().string()) {
  // The old bits are read before the change so the destructor can put them back; FHolder stays -1
  // when nothing was changed.
  const std::optional<unsigned> bits = PermissionBits(FDirectory);
  if (!bits || !SetPermissionBits(FDirectory, 0555)) {
    FStillDeletable = "the directory cannot be made read-only";
    return;
  }
  FHolder = *bits;
  // access() checks the real user, so a superuser run still finds the read-only directory writable
  // and the test learns the file is deletable.
  if (::access(FDirectory.c_str(), W_OK) == 0) {
    FStillDeletable = "the superuser deletes files in a read-only directory";
  }
}

UndeletableFile::~UndeletableFile() {
  if (FHolder >= 0) SetPermissionBits(FDirectory, static_cast<unsigned>(FHolder));
}

OrdinaryUserRights::OrdinaryUserRights() {
  // Only a superuser run changes anything; any other user already lacks the rights being dropped.
  if (::geteuid() != 0) return;
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) {
    FFailure = "there is no user \"nobody\"";
  } else if (::setegid(nobody->pw_gid) != 0 || ::seteuid(nobody->pw_uid) != 0) {
    FFailure = std::string("the user cannot be changed: ") + std::strerror(errno);
    ::setegid(0);
  } else {
    FChanged = true;
  }
}

OrdinaryUserRights::~OrdinaryUserRights() {
  // The user goes back first, since "nobody" may not restore group 0; a process stuck without its
  // rights aborts rather than run on.
  if (FChanged && (::seteuid(0) != 0 || ::setegid(0) != 0)) std::abort();
}

FileCreationMask::FileCreationMask(unsigned mask) : FPrevious(::umask(mask)) {}

FileCreationMask::~FileCreationMask() { ::umask(FPrevious); }

bool SetModifiedAgo(const std::string& path, std::chrono::seconds age) {
  timespec times[2];
  if (::clock_gettime(CLOCK_REALTIME, &times[0]) != 0) return false;
  // times[0] is the access time and times[1] the modification time; both get the same moment `age`
  // seconds ago.
  times[0].tv_sec -= age.count();
  times[1] = times[0];
  return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

struct HeldDirectoryLock::Holder {
  DirectoryLocks Locks;
};

HeldDirectoryLock::HeldDirectoryLock(const std::string& directory)
    : FHolder(std::make_unique<Holder>()) {
  // The holder has its own DirectoryLocks, separate from any the test uses, so it competes as
  // another run would.
  FHeld = LockAsAnotherRun(FHolder->Locks, directory);
}

HeldDirectoryLock::~HeldDirectoryLock() { Release(); }

void HeldDirectoryLock::Release() {
  // Dropping the holder destroys its DirectoryLocks; FHeld is cleared whether or not a lock was
  // had.
  FHolder.reset();
  FHeld = false;
}

void SetEnvironment(const std::string& name, const std::string& value) {
  ::setenv(name.c_str(), value.c_str(), 1);
}

void UnsetEnvironment(const std::string& name) { ::unsetenv(name.c_str()); }

TimeZoneRule::TimeZoneRule(const std::string& rule) {
  // The old value is copied before setenv, which may invalidate the pointer getenv returned.
  if (const char* previous = ::getenv("TZ")) FPrevious = previous;
  SetEnvironment("TZ", rule);
  ::tzset();
}

TimeZoneRule::~TimeZoneRule() {
  if (FPrevious) {
    SetEnvironment("TZ", *FPrevious);
  } else {
    UnsetEnvironment("TZ");
  }
  ::tzset();
}

bool LocaleInstalled(const char* name) {
  const locale_t locale = ::newlocale(LC_ALL_MASK, name, nullptr);
  if (locale == nullptr) return false;
  ::freelocale(locale);
  return true;
}

// setlocale gives null when the locale is not installed, and then leaves the process locale
// unchanged.
bool SetProcessLocale(const char* name) { return ::setlocale(LC_ALL, name) != nullptr; }

std::string ProcessDecimalPoint() { return ::localeconv()->decimal_point; }

std::string DiskFullCause() { return std::strerror(ENOSPC); }

namespace {

// In the child: its environment, working directory and standard output and error, then
// the program in place of the child. Returns only when that fails.
void BecomeProgram(const ProgramLaunch& launch) {
  for (const std::string& name : launch.RemovedVariables) ::unsetenv(name.c_str());
  for (const auto& [name, value] : launch.Variables) ::setenv(name.c_str(), value.c_str(), 1);
  // Both files are opened before chdir, so relative output paths resolve against the test's
  // directory, not the program's.
  const int out = ::open(launch.StandardOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int err = ::open(launch.StandardError.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || err < 0 || ::chdir(launch.WorkingDirectory.c_str()) != 0) return;
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  // argv[0] is the program path itself, and execv needs the list ended by a null pointer.
  std::vector<char*> argv{const_cast<char*>(launch.Program.c_str())};
  for (const std::string& argument : launch.Arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  ::execv(launch.Program.c_str(), argv.data());
}

// A child ended by a signal has no exit status; for example a SIGKILL gives -1.
int ExitStatusOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

ChildProgram::ChildProgram(const ProgramLaunch& launch) : FProcess(::fork()) {
  if (FProcess < 0) throw std::runtime_error("cannot start " + launch.Program);
  if (FProcess == 0) {
    // The child leaves only through execv or _exit(127), which skips the test process's atexit
    // handlers and stdio flushing.
    BecomeProgram(launch);
    ::_exit(127);
  }
}

ChildProgram::~ChildProgram() {
  if (FRunning) Kill();
}

void ChildProgram::Interrupt() { ::kill(static_cast<pid_t>(FProcess), SIGINT); }

std::optional<int> ChildProgram::WaitForExit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child still runs; the loop polls every 10 ms until
  // the deadline.
  while (::waitpid(static_cast<pid_t>(FProcess), &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  FRunning = false;
  return ExitStatusOf(status);
}

void ChildProgram::Kill() {
  ::kill(static_cast<pid_t>(FProcess), SIGKILL);
  int status = 0;
  ::waitpid(static_cast<pid_t>(FProcess), &status, 0);
  FRunning = false;
}

int RunShellCommand(const std::string& command) {
  return ExitStatusOf(std::system(command.c_str()));
}

void PressCtrlC() { ::raise(SIGINT); }

namespace {

// Only a volatile sig_atomic_t may be written from the signal handler.
volatile sig_atomic_t gCtrlCCount = 0;

void CountCtrlC(int) { gCtrlCCount = gCtrlCCount + 1; }

}  // namespace

// The count is reset after the handler is installed; the previous handler is kept for the
// destructor to restore.
CtrlCCounter::CtrlCCounter() : FPrevious(::signal(SIGINT, CountCtrlC)) { gCtrlCCount = 0; }

CtrlCCounter::~CtrlCCounter() { ::signal(SIGINT, FPrevious); }

int CtrlCCounter::Count() const { return gCtrlCCount; }

}  // namespace faldine
