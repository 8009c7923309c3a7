#include "files/AtomicSave.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "files/FileSystem.h"

namespace faldine {

namespace {

// The path with its symbolic links followed to the file they name, which may not
// exist yet. Gives up (returning the last path reached) after a chain of 40 links.
std::string FollowSymbolicLinks(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    const std::optional<std::string> target = SymbolicLinkTarget(path);
    if (!target) break;
    path = IsAbsolutePath(*target) ? *target
                                   : IncludeTrailingPathDelimiter(ParentDirectory(path)) + *target;
  }
  return path;
}

// The temporary file of a save of `target` is ".<name>.tmp-" and six characters chosen
// by CreateUniqueFile, next to the target.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::size_t kTemporaryRandomLength = 6;
// A running save keeps writing to its file; one untouched for a minute was abandoned.
constexpr std::int64_t kStaleTemporaryAge = 60;  // seconds

std::string TemporaryPrefix(const std::string& target) {
  return "." + ExtractFileName(target) + std::string(kTemporaryInfix);
}

bool IsTemporaryName(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kTemporaryRandomLength || !entry.starts_with(prefix)) {
    return false;
  }
  entry.remove_prefix(prefix.size());
  return std::all_of(entry.begin(), entry.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// Removes the regular files of `directory` named like a temporary file of a save of
// `target` and last changed more than a minute ago: what a killed save left behind.
// A save running now has written to its file within the minute; symbolic links,
// directories and other names are never touched.
void RemoveStaleTemporaryFiles(const std::string& directory, const std::string& target) {
  const std::string prefix = TemporaryPrefix(target);
  const std::int64_t now = std::time(nullptr);
  RemoveEntriesWhere(directory, prefix, [&](const DirectoryEntry& entry) {
    return IsTemporaryName(entry.Name, prefix) && entry.Kind == FileKind::RegularFile &&
           now - entry.ModifiedSeconds > kStaleTemporaryAge;
  });
}

}  // namespace

AtomicFileSave::~AtomicFileSave() { Abort(); }

bool AtomicFileSave::Begin(const std::string& path, const FileIdentity* expected) {
  Abort();
  FFailure.reset();
  FTarget = FollowSymbolicLinks(path);
  FExpected = expected != nullptr ? std::optional<FileIdentity>(*expected) : std::nullopt;
  const std::optional<FileStatus> replaced = StatusOf(FTarget, Links::Followed);
  if (replaced && replaced->Kind != FileKind::RegularFile) {
    errno = replaced->Kind == FileKind::Directory ? EISDIR : EINVAL;
    return Fail(ReplaceOutcome::Failed);
  }
  if (replaced && !replaced->Writable) {
    errno = EACCES;
    return Fail(ReplaceOutcome::Failed);
  }
  FReplaced = replaced ? std::optional<FileAttributes>(replaced->Attributes) : std::nullopt;
  if (!StillExpected()) return Fail(ReplaceOutcome::FileChanged);

  const std::string directory = ParentDirectory(FTarget);
  RemoveStaleTemporaryFiles(directory, FTarget);
  std::string temporaryPath = IncludeTrailingPathDelimiter(directory) + TemporaryPrefix(FTarget) +
                              std::string(kTemporaryRandomLength, 'X');
  FTemporary = CreateUniqueFile(temporaryPath);
  if (FTemporary == kNoFile) return Fail(ReplaceOutcome::Failed);
  FTemporaryPath = std::move(temporaryPath);
  return true;
}

bool AtomicFileSave::Write(std::string_view bytes) {
  if (FFailure) return false;
  return WriteAll(FTemporary, bytes) || Fail(ReplaceOutcome::Failed);
}

ReplaceOutcome AtomicFileSave::Commit(FileIdentity* written) {
  FileIdentity newIdentity;
  if (!FFailure && FinishTemporaryFile(newIdentity)) {
    // The last look before the rename: the window left to another program is as short
    // as it can be without a lock that program would take.
    if (!StillExpected()) {
      Fail(ReplaceOutcome::FileChanged);
    } else if (RenameFile(FTemporaryPath, FTarget)) {
      FTemporaryPath.clear();
      SyncDirectory(ParentDirectory(FTarget));  // the rename is done and visible already
      if (written != nullptr) *written = newIdentity;
      return ReplaceOutcome::Replaced;
    } else {
      Fail(ReplaceOutcome::Failed);
    }
  }
  Abort();
  errno = FFailureErrno;
  return *FFailure;
}

void AtomicFileSave::Abort() {
  if (FTemporary != kNoFile) CloseFile(std::exchange(FTemporary, kNoFile));
  if (!FTemporaryPath.empty()) RemoveFile(std::exchange(FTemporaryPath, {}));
}

// Keeps the first failure and why it happened; false, for the caller to return.
bool AtomicFileSave::Fail(ReplaceOutcome outcome) {
  if (!FFailure) {
    FFailure = outcome;
    FFailureErrno = errno;
  }
  return false;
}

// Whether the target still has the expected identity (any file, without one).
bool AtomicFileSave::StillExpected() const {
  return !FExpected || IdentityOf(FTarget) == FExpected;
}

// Flushes and closes the temporary file, giving it the attributes of the file it will
// replace (or those of a new file); `written` receives its identity, which the rename
// keeps.
bool AtomicFileSave::FinishTemporaryFile(FileIdentity& written) {
  if (!SyncFile(FTemporary) || !GiveAttributes(FTemporary, FReplaced)) {
    return Fail(ReplaceOutcome::Failed);
  }
  const std::optional<FileStatus> status = StatusOfOpenFile(FTemporary);
  if (!status) return Fail(ReplaceOutcome::Failed);
  written = status->Identity;
  return CloseFile(std::exchange(FTemporary, kNoFile)) || Fail(ReplaceOutcome::Failed);
}

ReplaceOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes,
                                     const FileIdentity* expected, FileIdentity* written) {
  AtomicFileSave save;
  save.Begin(path, expected);
  save.Write(bytes);
  return save.Commit(written);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  return ReplaceFileAtomically(path, bytes) == ReplaceOutcome::Replaced;
}

}  // namespace faldine
