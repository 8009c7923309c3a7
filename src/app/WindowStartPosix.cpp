/*
 * POSIX window start: a display counts when any of three environment variables is non-empty, and
 * the window program replaces this process through execv.
 */
#include "app/WindowStart.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace faldine {

namespace {

bool HasEnvironment(const char* name) {
  const char* value = ::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

bool HasDisplay() {
  return HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY") ||
         HasEnvironment("QT_QPA_PLATFORM");
}

std::string RunInThisProgramsPlace(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // execv takes non-const pointers; the strings outlive the call.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  // execv returns only on failure, leaving its cause in errno.
  return std::strerror(errno);
}

}  // namespace faldine
