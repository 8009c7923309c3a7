// The first file operation that failed on a file: which file, and why.
#pragma once

#include <string>

namespace faldine {

struct FileFailure {
  std::string Path;   // as the file was opened
  std::string Cause;  // the system's text for the error, or why the file was refused
  bool operator==(const FileFailure&) const = default;
};

}  // namespace faldine
