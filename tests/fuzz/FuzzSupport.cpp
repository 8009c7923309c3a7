/*
 * Writes fuzz inputs into a temporary folder and aborts the process, after naming the failed
 * property on stderr, when a check fails.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace faldine {

std::string WriteInputFile(const TempDir& directory, std::string_view name,
                           std::string_view input) {
  std::string path = directory.File(name);
  WriteBytes(path, input);
  return path;
}

void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "FAILED PROPERTY: %s\n", property);
  std::abort();
}

}  // namespace faldine
