// File handling shared by every reader and writer: whole-file reads, checked writes
// and the atomic replacement that keeps the user's files whole.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A regular file open for reading. Opening refuses anything but a regular file (a
// missing file, a directory, a FIFO: refused without waiting for a writer).
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::string& path);
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  bool IsOpen() const { return FFd >= 0; }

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

// Replaces the file at `path` (following symbolic links to the real file) by `bytes`,
// so that the file is always either the old one or the new one, whole:
// the bytes go to a temporary file in the same directory, which is flushed to disk,
// given the old file's permission bits (and, for root, its owner and group) and then
// renamed over it. A file without any write permission bit is not replaced, even by
// root. On failure the old file is untouched, the temporary file is removed and the
// result is false.
// The temporary file is named ".<name>.tmp-" and six letters or digits. Before it is
// made, regular files of that pattern for the same target last written more than a
// minute ago are removed: they are what a killed save left behind.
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
