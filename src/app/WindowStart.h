// Starting the window program: whether a window can be shown at all, and the window
// program run in this program's place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace faldine {

// Whether there is a display to open a window on: on POSIX, one is named (DISPLAY,
// WAYLAND_DISPLAY) or a window platform is chosen (QT_QPA_PLATFORM).
bool HasDisplay();

// Runs `program` with the command line `arguments` (its name first) in this program's
// place, its exit status becoming this program's. Returns only when it cannot be
// started, with the cause.
std::string RunInThisProgramsPlace(const std::filesystem::path& program,
                                   const std::vector<std::string>& arguments);

}  // namespace faldine
