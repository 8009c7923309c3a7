/*
 * POSIX standard output: writes and the close go straight to descriptor 1 and report strerror's
 * text for errno, and ignoring SIGPIPE makes a write to a closed pipe fail instead of ending the
 * program.
 */
#include "app/StandardOutput.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "files/FileSystem.h"

namespace faldine {

std::optional<std::string> WriteToStandardOutput(std::string_view bytes) {
  if (WriteAll(STDOUT_FILENO, bytes)) return std::nullopt;
  return std::strerror(errno);
}

std::optional<std::string> CloseStandardOutputHandle() {
  if (::close(STDOUT_FILENO) == 0) return std::nullopt;
  return std::strerror(errno);
}

void KeepRunningWhenTheOutputReaderLeaves() { ::signal(SIGPIPE, SIG_IGN); }

void WriteStandardErrorUnchanged() {
  // Nothing to do: POSIX streams never change line ends.
}

}  // namespace faldine
