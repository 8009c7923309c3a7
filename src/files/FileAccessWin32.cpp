// The file access of FileAccess.h with the Windows calls. Files are Windows handles, so
// nothing between the program and the file changes a byte (no text mode); every path is
// converted from UTF-8 to UTF-16 and made absolute before it is handed to the system, so
// that neither the ANSI code page nor the working directory decides which file it names.
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <random>
#include <set>

#include "files/FileAccess.h"
#include "text/WideText.h"

namespace faldine {

namespace {

HANDLE Handle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }
NativeFile Native(HANDLE handle) { return reinterpret_cast<NativeFile>(handle); }

// errno for the calling thread's last Windows error, as the callers report errno.
void SetErrnoFromLastError() {
  switch (::GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      errno = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      errno = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    case ERROR_DIRECTORY:
      errno = ENOTDIR;
      break;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
      errno = EINVAL;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      errno = ENOMEM;
      break;
    default:
      errno = EIO;
  }
}

// The path in UTF-16, made absolute against the working directory.
std::wstring SystemPath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  full.resize(length < size ? length : 0);
  return full.empty() ? wide : full;
}

// Shared with every other reader and writer, as a POSIX file is: a back-office program
// may read an output while it is written, and a file open here may be renamed or removed.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE OpenExisting(const std::string& path, DWORD access, DWORD flags) {
  const HANDLE handle = ::CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr,
                                      OPEN_EXISTING, flags | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) SetErrnoFromLastError();
  return handle;
}

// 100-nanosecond steps from 1601-01-01 to 1970-01-01.
constexpr std::int64_t kUnixEpochInFileTime = 116444736000000000;

std::int64_t FileTimeSince1970(const FILETIME& time) {
  const std::int64_t steps =
      (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return steps - kUnixEpochInFileTime;
}

FileKind KindOfAttributes(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return FileKind::SymbolicLink;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
  return FileKind::RegularFile;
}

std::optional<FileStatus> StatusOfHandle(HANDLE handle) {
  FileStatus status;
  switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_PIPE:
      status.Kind = FileKind::Fifo;
      return status;
    case FILE_TYPE_CHAR:
      status.Kind = FileKind::Device;
      return status;
    default:
      SetErrnoFromLastError();
      return std::nullopt;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (!::GetFileInformationByHandle(handle, &information)) {
    SetErrnoFromLastError();
    return std::nullopt;
  }
  const std::int64_t modified = FileTimeSince1970(information.ftLastWriteTime);
  status.Kind = KindOfAttributes(information.dwFileAttributes);
  status.Identity = {information.dwVolumeSerialNumber,
                     (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
                     static_cast<std::int64_t>((std::uint64_t{information.nFileSizeHigh} << 32) |
                                               information.nFileSizeLow),
                     modified / 10000000, (modified % 10000000) * 100};
  // The attribute bits stand for the permissions: a read-only file grants no writing.
  status.Attributes = {information.dwFileAttributes, 0, 0};
  status.Writable = (information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) == 0;
  return status;
}

// The path the system knows the open file by, without the "\\?\" it puts before a drive
// letter.
std::optional<std::wstring> FinalPathOfHandle(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while (true) {
    length = ::GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) {
      SetErrnoFromLastError();
      return std::nullopt;
    }
    if (length < path.size()) break;
    path.resize(length);
  }
  path.resize(length);
  const std::wstring_view localPrefix = L"\\\\?\\";
  if (path.starts_with(localPrefix) && path.size() > 6 && path[5] == L':') {
    path.erase(0, localPrefix.size());
  }
  return path;
}

// How often and how long a rename waits for another program that holds the file (a
// back-office program reading it, a virus scanner): at most 10 tries over 2 seconds.
constexpr int kRenameAttempts = 10;
constexpr DWORD kRenameRetryPause = 200;  // milliseconds

bool IsHeldByAnotherProgram(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
         error == ERROR_LOCK_VIOLATION;
}

// A lock is a named mutex that every run, of any user and session, finds by its name;
// the mutexes this process holds.
std::mutex gHeldLocksMutex;
std::set<NativeFile> gHeldLocks;

// The mutex named "Global\" and `name`, created so that every user may
// wait for it (a null access list), or opened when another user created it first.
HANDLE OpenLockMutex(const std::string& name) {
  SECURITY_DESCRIPTOR descriptor;
  ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
  ::SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE);
  SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
  const std::wstring globalName = L"Global\\" + WideFromUtf8(name);
  HANDLE mutex = ::CreateMutexW(&attributes, FALSE, globalName.c_str());
  if (mutex == nullptr && ::GetLastError() == ERROR_ACCESS_DENIED) {
    mutex = ::OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, globalName.c_str());
  }
  if (mutex == nullptr) SetErrnoFromLastError();
  return mutex;
}

// Gives up a lock about to be closed, if this process holds it.
void ReleaseLock(NativeFile lock) {
  const std::lock_guard guard(gHeldLocksMutex);
  if (gHeldLocks.erase(lock) > 0) ::ReleaseMutex(Handle(lock));
}

}  // namespace

std::optional<FileStatus> StatusOf(const std::string& path, Links links) {
  const DWORD flags = links == Links::NotFollowed ? FILE_FLAG_OPEN_REPARSE_POINT : 0;
  const HANDLE handle = OpenExisting(path, FILE_READ_ATTRIBUTES, flags);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileStatus> status = StatusOfHandle(handle);
  ::CloseHandle(handle);
  return status;
}

std::optional<FileStatus> StatusOfOpenFile(NativeFile file) { return StatusOfHandle(Handle(file)); }

std::optional<std::string> SymbolicLinkTarget(const std::string& path) {
  const std::optional<FileStatus> link = StatusOf(path, Links::NotFollowed);
  if (!link || link->Kind != FileKind::SymbolicLink) return std::nullopt;
  return FinalPath(path);
}

std::optional<std::string> FinalPath(const std::string& path) {
  const HANDLE handle = OpenExisting(path, FILE_READ_ATTRIBUTES, 0);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<std::wstring> finalPath = FinalPathOfHandle(handle);
  ::CloseHandle(handle);
  if (!finalPath) return std::nullopt;
  return Utf8FromWide(*finalPath);
}

bool SamePathName(std::string_view a, std::string_view b) {
  const std::wstring wideA = WideFromUtf8(a);
  const std::wstring wideB = WideFromUtf8(b);
  return ::CompareStringOrdinal(wideA.data(), static_cast<int>(wideA.size()), wideB.data(),
                                static_cast<int>(wideB.size()), TRUE) == CSTR_EQUAL;
}

NativeFile OpenFileForReading(const std::string& path) {
  return Native(OpenExisting(path, GENERIC_READ, 0));
}

NativeFile OpenFileForWriting(const std::string& path, bool append) {
  // Appending alone, without the right to write anywhere else, sends every write to the
  // end of the file.
  const DWORD access =
      FILE_READ_ATTRIBUTES | SYNCHRONIZE | (append ? FILE_APPEND_DATA : GENERIC_WRITE);
  const HANDLE handle =
      ::CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SetErrnoFromLastError();
    return kNoFile;
  }
  // A link (a reparse point) in the output's place is opened itself, never followed,
  // and refused.
  const std::optional<FileStatus> status = StatusOfHandle(handle);
  if (!status || status->Kind == FileKind::SymbolicLink) {
    ::CloseHandle(handle);
    errno = status ? ELOOP : errno;
    return kNoFile;
  }
  return Native(handle);
}

bool TruncateFile(NativeFile file) {
  const LARGE_INTEGER start{};
  if (::SetFilePointerEx(Handle(file), start, nullptr, FILE_BEGIN) &&
      ::SetEndOfFile(Handle(file))) {
    return true;
  }
  SetErrnoFromLastError();
  return false;
}

bool SyncFile(NativeFile file) {
  if (::FlushFileBuffers(Handle(file))) return true;
  SetErrnoFromLastError();
  return false;
}

bool CloseFile(NativeFile file) {
  ReleaseLock(file);
  if (::CloseHandle(Handle(file))) return true;
  SetErrnoFromLastError();
  return false;
}

std::optional<std::size_t> ReadFileAt(NativeFile file, std::uint64_t offset, char* buffer,
                                      std::size_t size) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  const DWORD count = size > MAXDWORD ? MAXDWORD : static_cast<DWORD>(size);
  DWORD read = 0;
  if (::ReadFile(Handle(file), buffer, count, &read, &position)) return read;
  if (::GetLastError() == ERROR_HANDLE_EOF) return 0;
  SetErrnoFromLastError();
  return std::nullopt;
}

std::ptrdiff_t WriteToFile(NativeFile file, const void* buffer, std::size_t count) {
  const DWORD size = count > MAXDWORD ? MAXDWORD : static_cast<DWORD>(count);
  DWORD written = 0;
  if (::WriteFile(Handle(file), buffer, size, &written, nullptr)) return written;
  SetErrnoFromLastError();
  return -1;
}

NativeFile CreateUniqueFile(std::string& path) {
  static constexpr char kCharacters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kCharacters - 2);
  const std::size_t start = path.size() - 6;
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (std::size_t i = start; i < path.size(); ++i) path[i] = kCharacters[pick(random)];
    const HANDLE handle =
        ::CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) return Native(handle);
    if (::GetLastError() != ERROR_FILE_EXISTS) break;
  }
  SetErrnoFromLastError();
  return kNoFile;
}

bool GiveAttributes(NativeFile file, const std::optional<FileAttributes>& replaced) {
  // A new file has what the directory hands on; a replacement takes the attribute bits
  // (hidden, archive, …) of the file it replaces.
  if (!replaced) return true;
  FILE_BASIC_INFO information{};  // times of zero stay as they are
  information.FileAttributes = replaced->Permissions & ~DWORD{FILE_ATTRIBUTE_DIRECTORY};
  if (information.FileAttributes == 0) information.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  if (::SetFileInformationByHandle(Handle(file), FileBasicInfo, &information, sizeof information)) {
    return true;
  }
  SetErrnoFromLastError();
  return false;
}

bool RenameFile(const std::string& from, const std::string& to) {
  const std::wstring source = SystemPath(from);
  const std::wstring target = SystemPath(to);
  for (int attempt = 1;; ++attempt) {
    if (::MoveFileExW(source.c_str(), target.c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return true;
    }
    if (attempt == kRenameAttempts || !IsHeldByAnotherProgram(::GetLastError())) break;
    ::Sleep(kRenameRetryPause);
  }
  SetErrnoFromLastError();
  return false;
}

void SyncDirectory(const std::string&) {
  // The rename was written through (MOVEFILE_WRITE_THROUGH); a directory has nothing
  // more to flush here.
}

bool RemoveFile(const std::string& path) {
  if (::DeleteFileW(SystemPath(path).c_str())) return true;
  SetErrnoFromLastError();
  return false;
}

void RemoveEntriesWhere(const std::string& directory, std::string_view namePrefix,
                        const std::function<bool(const DirectoryEntry&)>& selected) {
  const std::wstring folder = SystemPath(directory) + L"\\";
  const std::wstring pattern = folder + WideFromUtf8(namePrefix) + L"*";
  WIN32_FIND_DATAW entry;
  const HANDLE search = ::FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = Utf8FromWide(entry.cFileName);
    // The pattern also matches short (8.3) names; only the real name counts.
    if (!name.starts_with(namePrefix)) continue;
    const std::int64_t modified = FileTimeSince1970(entry.ftLastWriteTime) / 10000000;
    if (selected({name, KindOfAttributes(entry.dwFileAttributes), modified})) {
      ::DeleteFileW((folder + entry.cFileName).c_str());
    }
  } while (::FindNextFileW(search, &entry));
  ::FindClose(search);
}

NativeFile OpenDirectoryForLocking(const std::string& path) {
  const HANDLE handle = OpenExisting(path, FILE_READ_ATTRIBUTES, 0);
  if (handle == INVALID_HANDLE_VALUE) return kNoFile;
  const std::optional<FileStatus> status = StatusOfHandle(handle);
  ::CloseHandle(handle);
  if (!status || status->Kind != FileKind::Directory) {
    errno = status ? ENOTDIR : errno;
    return kNoFile;
  }
  char name[64];
  std::snprintf(name, sizeof name, "faldine-id-%016llx-%016llx",
                static_cast<unsigned long long>(status->Identity.Device),
                static_cast<unsigned long long>(status->Identity.Inode));
  const HANDLE mutex = OpenLockMutex(name);
  return mutex == nullptr ? kNoFile : Native(mutex);
}

std::optional<std::string> PathLockFile(const std::string&) { return std::nullopt; }

NativeFile OpenPathLock(const std::string& resolvedPath, std::string& cause) {
  // Paths name one directory whatever their letter case.
  std::wstring path = WideFromUtf8(resolvedPath);
  ::CharLowerBuffW(path.data(), static_cast<DWORD>(path.size()));
  const HANDLE mutex = OpenLockMutex(PathLockName(Utf8FromWide(path)));
  if (mutex != nullptr) return Native(mutex);
  cause = std::strerror(errno);
  return kNoFile;
}

LockAttempt TryLock(NativeFile lock) {
  switch (::WaitForSingleObject(Handle(lock), 0)) {
    case WAIT_OBJECT_0:
    case WAIT_ABANDONED:  // a run that ended without giving it back
    {
      const std::lock_guard guard(gHeldLocksMutex);
      gHeldLocks.insert(lock);
      return LockAttempt::Locked;
    }
    case WAIT_TIMEOUT:
      return LockAttempt::HeldElsewhere;
    default:
      SetErrnoFromLastError();
      return LockAttempt::Failed;
  }
}

}  // namespace faldine
