// How the program was started: its own file, and its command line in UTF-8.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace faldine {

// The command line of `main`'s `argc` and `argv` in UTF-8, the program's name first.
// Where the system gives a program its command line in UTF-8 or as bytes (POSIX), that
// is `argv` as it stands.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The path of the running program's file; empty when the system does not tell it.
std::filesystem::path OwnProgramPath();

}  // namespace faldine
