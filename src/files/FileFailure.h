// The first file operation that failed on a file: which file, and why.
#pragma once

#include <string>
#include <string_view>

namespace faldine {

// The cause told when there was no memory for what a file's content needs.
inline constexpr std::string_view NotEnoughMemory = "not enough memory";

struct FileFailure {
  std::string Path;   // as the file was opened
  std::string Cause;  // the system's text for the error, or why the file was refused
  bool operator==(const FileFailure&) const = default;
};

}  // namespace faldine
