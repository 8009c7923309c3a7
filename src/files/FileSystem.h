// File handling shared by every reader and writer: whole-file reads, checked writes,
// file identities and existence, and path names. AtomicSave.h replaces files whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/FileAccess.h"

namespace faldine {

// The identity of the regular file that `path` names (following symbolic links);
// nothing for a missing file or anything but a regular file.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Memory that ReadOnlyFile::ReadAll reads a file into, chosen by the caller.
class ReadBuffer {
 public:
  // Room for `size` bytes whose first `kept` bytes are those of the room given before (0
  // the first time); nullptr when there is no memory for it.
  virtual char* Enlarge(std::size_t size, std::size_t kept) = 0;

 protected:
  ~ReadBuffer() = default;
};

// A regular file open for reading. Opening refuses anything but a regular file (a
// missing file, a directory, a FIFO: refused without waiting for a writer).
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return FFile != kNoFile; }

  // The identity of the open file; nothing when it is not open.
  std::optional<FileIdentity> Identity() const;

  // Reads the whole content from the start into room that `buffer` gives, without
  // further copies; a file that grows while it is read is read to its new end, into
  // larger room. The number of bytes read, at the start of the last room given; nothing
  // when the file is not open or cannot be read or held in memory.
  std::optional<std::size_t> ReadAll(ReadBuffer& buffer) const;

  // Reads at most `size` bytes from `offset` on into `buffer`: the number read, 0 at the
  // end of the file, nothing on an error. Safe to call from another thread while ReadAll
  // or ReadAt run.
  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;

 private:
  NativeFile FFile;
};

// Writes all of `bytes` to the open file, resuming after partial writes and
// interruptions. False when a write fails (errno tells why).
bool WriteAll(NativeFile file, std::string_view bytes);

// Every write of this layer goes through this function, WriteToFile unless swapped.
// Tests swap it to make writes fail (as a full disk would); SetWriteFunction returns
// the one it replaces.
using WriteFunction = std::ptrdiff_t (*)(NativeFile file, const void* buffer, std::size_t count);
WriteFunction SetWriteFunction(WriteFunction function);

// The size in bytes of the regular file that `path` names (following symbolic links);
// nothing for a missing file, a directory, a FIFO or a device. Opens nothing.
std::optional<std::uintmax_t> RegularFileSize(const std::string& path);
// True when `path` names an existing regular file (not a directory).
bool FileExists(const std::string& path);
// Why `path` names no regular file that can be read: the system's text for the error
// ("No such file or directory", "Permission denied"), or "not a regular file".
std::string UnreadableFileCause(const std::string& path);
// True when `path` names an existing directory.
bool DirectoryExists(const std::string& path);
// Creates the directory with all its missing parents; true when it exists afterwards.
// Otherwise `cause` (when given) receives the system's text for the error.
bool ForceDirectories(const std::string& path, std::string* cause = nullptr);
// Removes the file (or a symbolic link itself), never a directory. When a regular file
// stays at `path` (a program holds it open, the directory is read-only), the system's
// text for the error; nothing when nothing is left there, or no regular file.
std::optional<std::string> RemoveFileIfPresent(const std::string& path);
// The platform's path delimiter: '/', on Windows '\'.
inline constexpr char kPathDelimiter =
    static_cast<char>(std::filesystem::path::preferred_separator);
// Whether `c` separates the parts of a path: '/', and on Windows '\' as well.
bool IsPathDelimiter(char c);
// A path of the program's (UTF-8) as the standard library's path, and back: never read
// in the system's code page, which on Windows is not UTF-8.
std::filesystem::path PathFromUtf8(std::string_view path);
std::string Utf8FromPath(const std::filesystem::path& path);
// Whether `path` begins at a root ("/"; on Windows "\\" or a drive, "C:\\").
bool IsAbsolutePath(std::string_view path);
// The directory that holds `path`: "." for a bare name, the root ("/", "C:\") for a
// name in the root.
std::string ParentDirectory(std::string_view path);
// The path made absolute against the working directory, "." and ".." removed (symbolic
// links are not resolved): how messages name a file. Empty for an empty path.
std::string AbsolutePath(std::string_view path);
// The one path `path` names, or will name once the directories it lacks are created,
// however it is spelled: the FinalPath of its nearest existing ancestor followed by the
// rest of it, "." and ".." removed. Two spellings of one file or directory, existing or
// not yet, give the same text (on Windows, maybe in another letter case where the rest
// was spelled so). Empty for an empty path.
std::string ResolvedPath(std::string_view path);
// Whether `a` and `b` name one file or directory, existing or still to be created: their
// ResolvedPaths are one name (SamePathName), or both exist with one device and inode (two
// hard links of a file). False when either is empty.
bool NameTheSameFile(std::string_view a, std::string_view b);
// The file name part of the path: what follows its last path delimiter.
std::string ExtractFileName(std::string_view path);
// The path with the platform's path delimiter at its end, added when missing.
std::string IncludeTrailingPathDelimiter(std::string_view path);

}  // namespace faldine
