// The file system as the platform offers it: the few calls the file layer is built on,
// free of any platform type. FileAccessPosix.cpp implements them with the POSIX calls,
// FileAccessWin32.cpp with the Windows calls. Every call that fails sets errno, which the
// callers report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace faldine {

// An open file or directory, as the platform identifies it.
using NativeFile = std::intptr_t;
inline constexpr NativeFile kNoFile = -1;

// What tells one version of a file from another: saving a file anew gives it a new
// inode, a change in place a new size or modification time. The change time is left
// out: a change of permissions or owner (a backup tool) leaves the content as it was.
struct FileIdentity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

enum class FileKind { RegularFile, Directory, SymbolicLink, Fifo, Socket, Device };

// The permissions and owner of a file, in the platform's terms: what a save hands on
// from the file it replaces to the new one.
struct FileAttributes {
  std::uint32_t Permissions = 0;
  std::uint32_t Owner = 0;
  std::uint32_t Group = 0;
};

struct FileStatus {
  FileKind Kind = FileKind::RegularFile;
  FileIdentity Identity;
  FileAttributes Attributes;
  bool Writable = false;  // some write permission is granted
};

enum class Links { Followed, NotFollowed };

// What stands at `path`, or (NotFollowed) the symbolic link itself; nothing when the
// path names nothing or cannot be looked at.
std::optional<FileStatus> StatusOf(const std::string& path, Links links);
std::optional<FileStatus> StatusOfOpenFile(NativeFile file);
// What the symbolic link at `path` holds, as written in it (on Windows: the absolute path
// of what it names); nothing when `path` is no symbolic link or it cannot be read.
std::optional<std::string> SymbolicLinkTarget(const std::string& path);
// The one path of the file or directory `path` names, however it is spelled: absolute,
// with symbolic links, "." and ".." resolved and, where the file system ignores the case
// of names (Windows), spelled as the file system keeps it. Nothing when `path` names
// nothing.
std::optional<std::string> FinalPath(const std::string& path);
// Whether the file system takes the two paths for one name: the same text, and on Windows
// also texts that differ in letter case only, as its file systems compare names.
bool SamePathName(std::string_view a, std::string_view b);

// Opens `path` for reading without waiting for a writer, should it be a FIFO.
NativeFile OpenFileForReading(const std::string& path);
// Opens or creates `path` for writing, leaving its content; with `append` every write
// goes to its end. Never follows a symbolic link at `path`, and never waits for a
// reader, should it be a FIFO.
NativeFile OpenFileForWriting(const std::string& path, bool append);
bool TruncateFile(NativeFile file);
bool SyncFile(NativeFile file);  // down to the disk
bool CloseFile(NativeFile file);

// Reads at most `size` bytes at `offset`: the number read, 0 at the end of the file,
// nothing on an error. Does not move a position shared with other readers.
std::optional<std::size_t> ReadFileAt(NativeFile file, std::uint64_t offset, char* buffer,
                                      std::size_t size);
// One write of at most `count` bytes: the number written, or -1.
std::ptrdiff_t WriteToFile(NativeFile file, const void* buffer, std::size_t count);

// Creates a new file at `path`, whose last six characters "XXXXXX" are replaced by
// letters or digits that make the name unique.
NativeFile CreateUniqueFile(std::string& path);
// Gives the open file the attributes of the file it replaces (its owner only when run
// by the superuser), or, without one, those of a newly created file.
bool GiveAttributes(NativeFile file, const std::optional<FileAttributes>& replaced);
// Renames `from` to `to`, replacing any file there in one step.
bool RenameFile(const std::string& from, const std::string& to);
// Makes the directory's entries (a rename in it) durable; best effort.
void SyncDirectory(const std::string& directory);
// Removes a file, or a symbolic link itself; never a directory.
bool RemoveFile(const std::string& path);

struct DirectoryEntry {
  std::string Name;
  FileKind Kind;                 // of the entry itself, a link not followed
  std::int64_t ModifiedSeconds;  // since 1970-01-01 00:00 UTC
};
// Removes the entries of `directory` whose name begins with `namePrefix` and that
// `selected` picks, as RemoveFile does; best effort. Only the entries with that prefix
// are looked at, so a large directory costs one listing.
void RemoveEntriesWhere(const std::string& directory, std::string_view namePrefix,
                        const std::function<bool(const DirectoryEntry&)>& selected);

// A directory is locked twice over, each lock the same object for every process of any
// user on this machine: by its identity, and by its resolved path (ResolvedPath), which
// also stands for a directory not created yet or one that cannot be opened.
//
// The lock of the directory `path` itself (its device and inode), opened so that it can
// be taken; kNoFile with errno when the directory cannot be opened.
NativeFile OpenDirectoryForLocking(const std::string& path);
// The lock of the directory whose resolved path is `resolvedPath`, opened so that it can
// be taken; kNoFile when it cannot be had, with `cause` saying why. On POSIX a file in a
// directory every user can write to (PathLockFile), opened without following a link and
// never written; anything but a regular file there is refused. On Windows a named mutex.
NativeFile OpenPathLock(const std::string& resolvedPath, std::string& cause);
// The file OpenPathLock opens for `resolvedPath`; nothing where the lock is no file.
std::optional<std::string> PathLockFile(const std::string& resolvedPath);
// The name of the path lock of `resolvedPath`: "faldine-" and a hash of the path in 16
// hexadecimal digits, the same in every process.
std::string PathLockName(std::string_view resolvedPath);

enum class LockAttempt { Locked, HeldElsewhere, Failed };
// Takes a lock opened above, exclusively, without waiting; it goes when the lock is closed
// (CloseFile) or the process ends. (On Windows a lock is owned by the thread that took
// it, which must be the one that closes it.) Failed sets errno.
LockAttempt TryLock(NativeFile lock);

}  // namespace faldine
