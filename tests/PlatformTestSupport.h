// What the tests need from the platform beyond the program's own file layer: special
// files, permissions, locks held as another run holds them, the environment and the
// locale, and programs run as child processes. PlatformTestSupportPosix.cpp implements
// it with the POSIX calls; no test makes a platform call of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/DirectoryLocks.h"

namespace faldine {

// --- What the platform lacks

// What a test may need that not every platform has.
enum class PlatformFeature {
  SpecialFiles,       // FIFOs and socket files
  PermissionBits,     // permission bits beyond "read-only", a mask for new files
  SymbolicLinks,      // symbolic links made by an ordinary user
  DirectoryTimes,     // setting the modification time of a directory
  ComposingCodePage,  // windows-1258 joining a combining mark to the letter before it
};
// Why the platform lacks `feature`; nothing when it has it. A test that needs it skips
// with that reason.
std::optional<std::string> MissingFeature(PlatformFeature feature);

// --- Directories and special files

// Creates a new directory named `prefix` and six letters or digits that make the name
// unique; its path, or nothing when it cannot be created.
std::optional<std::string> MakeUniqueDirectory(const std::string& prefix);
// Creates a FIFO (a named pipe) at `path`, readable and writable by the owner only.
bool MakeFifo(const std::string& path);
// Creates a socket file at `path`, which stays when the socket is closed.
bool MakeSocket(const std::string& path);

// A FIFO at `path` that holds at most one page of unread data while the object exists: a
// program that writes to it (its standard output) stops once a page of what it wrote is
// waiting, until the test reads on. The test opens it for reading as a file, once the
// program has started.
class OnePageFifo {
 public:
  explicit OnePageFifo(const std::string& path);
  ~OnePageFifo();
  OnePageFifo(const OnePageFifo&) = delete;
  OnePageFifo& operator=(const OnePageFifo&) = delete;

  bool IsReady() const { return FReader >= 0; }

 private:
  std::intptr_t FReader = -1;  // keeps the FIFO, and its size, until the test reads it
};

// --- Permissions and times

// Sets the permission bits (0644, 0444, …) of the file `path` names.
bool SetPermissionBits(const std::string& path, unsigned bits);
// The permission bits of the file `path` names; nothing when it cannot be looked at.
std::optional<unsigned> PermissionBits(const std::string& path);

// While it exists, this process works with the rights of an ordinary user, not those of
// the superuser (who may read any directory): on POSIX, run as the superuser, its
// effective user and group become those of "nobody". Files it is to use must be open to
// every user.
class OrdinaryUserRights {
 public:
  OrdinaryUserRights();
  ~OrdinaryUserRights();
  OrdinaryUserRights(const OrdinaryUserRights&) = delete;
  OrdinaryUserRights& operator=(const OrdinaryUserRights&) = delete;

  // Why the process still has the superuser's rights; nothing when it has not.
  std::optional<std::string> Failure() const { return FFailure; }

 private:
  bool FChanged = false;
  std::optional<std::string> FFailure;
};

// Sets the mask of the permission bits that new files do not get, for one scope.
class FileCreationMask {
 public:
  explicit FileCreationMask(unsigned mask);
  ~FileCreationMask();
  FileCreationMask(const FileCreationMask&) = delete;
  FileCreationMask& operator=(const FileCreationMask&) = delete;

 private:
  unsigned FPrevious;
};

// Dates the last modification of the entry `path` (a symbolic link itself, not what it
// names) `age` back from now.
bool SetModifiedAgo(const std::string& path, std::chrono::seconds age);

// --- Another run's lock

// Locks `directory` as a run of the program locks it, without waiting: true when every
// lock of it was had.
inline bool LockAsAnotherRun(DirectoryLocks& locks, const std::string& directory) {
  bool covered = true;
  DirectoryLocks::Listener listener;
  listener.NotPrevented = [&](const std::string&, const std::string&) { covered = false; };
  std::string busy;
  return locks.Lock({directory}, std::chrono::milliseconds(0), listener, busy) && covered;
}

// The lock of a directory as another run of the program holds it, until Release or the
// end of the object.
class HeldDirectoryLock {
 public:
  explicit HeldDirectoryLock(const std::string& directory);
  ~HeldDirectoryLock();
  HeldDirectoryLock(const HeldDirectoryLock&) = delete;
  HeldDirectoryLock& operator=(const HeldDirectoryLock&) = delete;

  // Whether the lock was had.
  bool IsHeld() const { return FHeld; }
  void Release();

 private:
  struct Holder;  // what holds the lock on this platform
  std::unique_ptr<Holder> FHolder;
  bool FHeld = false;
};

// --- A file a run cannot delete

// Keeps the file `path` from being deleted while the object exists, as a back-office
// program that has it open does: on Windows it is held open without delete sharing;
// elsewhere its directory is made read-only, which does not stop the superuser.
class UndeletableFile {
 public:
  explicit UndeletableFile(const std::string& path);
  ~UndeletableFile();
  UndeletableFile(const UndeletableFile&) = delete;
  UndeletableFile& operator=(const UndeletableFile&) = delete;

  // Why the file can be deleted all the same; nothing when it cannot.
  std::optional<std::string> StillDeletable() const { return FStillDeletable; }

 private:
  std::intptr_t FHolder;  // what keeps it: an open file, or the directory's bits
  std::string FDirectory;
  std::optional<std::string> FStillDeletable;
};

// --- Environment and locale

void SetEnvironment(const std::string& name, const std::string& value);
void UnsetEnvironment(const std::string& name);

// While it exists, the C library takes local times in the zone `rule` names, written as
// both POSIX and Windows read TZ ("IST-5:30": 5 hours 30 minutes east of UTC).
class TimeZoneRule {
 public:
  explicit TimeZoneRule(const std::string& rule);
  ~TimeZoneRule();
  TimeZoneRule(const TimeZoneRule&) = delete;
  TimeZoneRule& operator=(const TimeZoneRule&) = delete;

 private:
  std::optional<std::string> FPrevious;  // TZ before, when it was set
};

// Whether the locale `name` ("de_DE.UTF-8") is installed.
bool LocaleInstalled(const char* name);
// Switches the whole process to the locale `name`; false when it is not installed.
bool SetProcessLocale(const char* name);
// The decimal point of the process locale, as the C library writes numbers.
std::string ProcessDecimalPoint();

// --- Error texts

// The system's text for a write to a full disk, as the program reports it.
std::string DiskFullCause();

// --- Programs

// How a program is started.
struct ProgramLaunch {
  std::string Program;  // the program file
  std::vector<std::string> Arguments;
  std::string WorkingDirectory;
  // This process's environment without `RemovedVariables`, then with `Variables` set.
  std::vector<std::string> RemovedVariables;
  std::map<std::string, std::string> Variables;
  // Files (created or emptied) that take its standard output and error.
  std::string StandardOutput;
  std::string StandardError;
};

// A program running as a child process; killed when the object goes while it still runs.
class ChildProgram {
 public:
  // Starts the program; throws std::runtime_error when it cannot.
  explicit ChildProgram(const ProgramLaunch& launch);
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Sends it Ctrl-C.
  void Interrupt();
  // Waits up to `timeout` for it to end: its exit status, -1 when it ended without one
  // (killed); nothing when it still runs. A program that cannot be run exits with 127.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout);
  // Ends it at once and waits for it.
  void Kill();

 private:
  std::intptr_t FProcess;
  bool FRunning = true;
};

// --- Ctrl-C in this process

// Ctrl-C as the terminal gives it to this process.
void PressCtrlC();

// While it exists, Ctrl-C is counted instead of ending the process; the handler that was
// there before is put back when it goes.
class CtrlCCounter {
 public:
  CtrlCCounter();
  ~CtrlCCounter();
  CtrlCCounter(const CtrlCCounter&) = delete;
  CtrlCCounter& operator=(const CtrlCCounter&) = delete;

  // How often Ctrl-C reached this counter's handler.
  int Count() const;

 private:
  void (*FPrevious)(int);
};

// Runs `command` with the system's shell: its exit status, -1 when it ended without one.
int RunShellCommand(const std::string& command);

}  // namespace faldine
