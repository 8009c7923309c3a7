// File handling shared by every reader and writer: whole-file reads, checked writes
// and the atomic replacement that keeps the user's files whole.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace faldine {

// What tells one version of a file from another: saving a file anew gives it a new
// inode, a change in place a new size or modification time. The change time is left
// out: a change of permissions or owner (a backup tool) leaves the content as it was.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  off_t Size = 0;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the regular file that `path` names (following symbolic links);
// nothing for a missing file or anything but a regular file.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// A regular file open for reading. Opening refuses anything but a regular file (a
// missing file, a directory, a FIFO: refused without waiting for a writer).
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return FFd >= 0; }

  // The identity of the open file; nothing when it is not open.
  std::optional<FileIdentity> Identity() const;

  // The whole content, read from the start into the returned string without further
  // copies; a file that grows while it is read is read to its new end. Nothing when the
  // file is not open or cannot be read or held in memory.
  std::optional<std::string> ReadAll() const;

  // Reads at most `size` bytes from `offset` on into `buffer`: the number read, 0 at the
  // end of the file, nothing on an error. Safe to call from another thread while ReadAll
  // or ReadAt run.
  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size) const;

 private:
  int FFd;
};

// Writes all of `bytes` to the open descriptor, resuming after partial writes and
// interruptions. False when a write fails (errno tells why).
bool WriteAll(int fd, std::string_view bytes);

// How a replacement of a file ended.
enum class ReplaceOutcome {
  Replaced,
  Failed,       // errno tells why; the old file is untouched
  FileChanged,  // the file no longer had the expected identity; it is untouched
};

// Replaces the file at `path` (following symbolic links to the real file) by `bytes`,
// so that the file is always either the old one or the new one, whole:
// the bytes go to a temporary file in the same directory, which is flushed to disk,
// given the old file's permission bits (and, for root, its owner and group) and then
// renamed over it. A file without any write permission bit is not replaced, even by
// root. On failure the old file is untouched, the temporary file is removed and the
// result is Failed, with errno telling why the first failed step failed.
// The temporary file is named ".<name>.tmp-" and six letters or digits. Before it is
// made, regular files of that pattern for the same target last written more than a
// minute ago are removed: they are what a killed save left behind.
// With `expected`, the file is replaced only while it still has that identity, checked
// once more just before the new content takes its place: a file that another program
// replaced or changed meanwhile is left as that program wrote it (FileChanged).
// `written`, when given, receives the identity of the new file.
ReplaceOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                     const FileIdentity* expected = nullptr,
                                     FileIdentity* written = nullptr);

// ReplaceFileAtomically without an expected identity; true when the file was replaced.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Every write of this layer goes through this function. Tests swap it to make writes
// fail (as a full disk would); SetWriteFunction returns the one it replaces.
using WriteFunction = ssize_t (*)(int fd, const void* buffer, std::size_t count);
WriteFunction SetWriteFunction(WriteFunction function);

// The size in bytes of the regular file that `path` names (following symbolic links);
// nothing for a missing file, a directory, a FIFO or a device. Opens nothing.
std::optional<std::uintmax_t> RegularFileSize(const std::string& path);
// True when `path` names an existing regular file (not a directory).
bool FileExists(const std::string& path);
// True when `path` names an existing directory.
bool DirectoryExists(const std::string& path);
// Creates the directory with all its missing parents; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
// Removes the file (or a symbolic link itself), never a directory; a failure is ignored
// (the file may not exist).
void RemoveFileIfPresent(const std::string& path);
// The file name part of the path: what follows its last path delimiter.
std::string ExtractFileName(std::string_view path);
// The path with the platform's path delimiter at its end, added when missing.
std::string IncludeTrailingPathDelimiter(std::string_view path);

}  // namespace faldine
