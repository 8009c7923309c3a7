// Saving a file so that it is always either the old one or the new one, whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/FileAccess.h"

namespace faldine {

// How a replacement of a file ended.
enum class ReplaceOutcome {
  Replaced,
  Failed,       // errno tells why; the old file is untouched
  FileChanged,  // the file no longer had the expected identity; it is untouched
};

// Replaces the file at a path (following symbolic links to the real file) by content
// written in pieces: the pieces go to a temporary file in the same directory, which at
// the commit is flushed to disk, given the old file's permission bits (and, for root,
// its owner and group) and then renamed over it. A file without any write permission
// bit is not replaced, even by root. A save that fails or is aborted leaves the old file
// untouched and removes its temporary file.
// The temporary file is named ".<name>.tmp-" and six letters or digits. Before it is
// made, regular files of that pattern for the same target last written more than a
// minute ago are removed: they are what a killed save left behind.
// With an expected identity, the file is replaced only while it still has it, checked
// once more just before the new content takes its place: a file that another program
// replaced or changed meanwhile is left as that program wrote it (FileChanged).
class AtomicFileSave {
 public:
  AtomicFileSave() = default;
  // Aborts a save that was not committed.
  ~AtomicFileSave();
  AtomicFileSave(const AtomicFileSave&) = delete;
  AtomicFileSave& operator=(const AtomicFileSave&) = delete;

  // Starts replacing the file at `path`. False when the save cannot go on (the path
  // names something else than a regular file or a file that may be written, the file
  // has changed, no temporary file can be made); Commit then reports why.
  bool Begin(const std::string& path, const FileIdentity* expected = nullptr);
  // Adds `bytes` to the new content. False once anything failed; the first failure is
  // kept, and Commit reports it.
  bool Write(std::string_view bytes);
  // Puts the new content in place: Replaced, with `written` (when given) receiving the
  // identity of the new file; otherwise the outcome of the first failed step, errno
  // telling why for Failed.
  ReplaceOutcome Commit(FileIdentity* written = nullptr);
  // Gives the save up: removes the temporary file; the old file stays as it was.
  void Abort();

 private:
  bool Fail(ReplaceOutcome outcome);
  bool StillExpected() const;
  bool FinishTemporaryFile(FileIdentity& written);

  std::string FTarget;
  std::optional<FileIdentity> FExpected;
  std::optional<FileAttributes> FReplaced;  // of the old file; nothing for a new file
  std::string FTemporaryPath;
  NativeFile FTemporary = kNoFile;
  std::optional<ReplaceOutcome> FFailure;
  int FFailureErrno = 0;
};

// Replaces the file at `path` by `bytes` in one AtomicFileSave.
ReplaceOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                     const FileIdentity* expected = nullptr,
                                     FileIdentity* written = nullptr);

// ReplaceFileAtomically without an expected identity; true when the file was replaced.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace faldine
