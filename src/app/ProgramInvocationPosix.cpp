/*
 * POSIX start-up: the command line is argv as given, and the program's path is read from the
 * /proc/self/exe link.
 */
#include "app/ProgramInvocation.h"

#include <system_error>

namespace faldine {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::filesystem::path OwnProgramPath() {
  std::error_code error;
  // The error_code overload yields an empty path instead of throwing when the link cannot be read.
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

}  // namespace faldine
