// Starting the window program, on Windows: this build has no window program, so there
// is never a display to open a window on, and an automatic run goes on without one.
// What an interactive start that asks for a window then says is decided by the caller.
#include "app/WindowStart.h"

namespace faldine {

bool HasDisplay() { return false; }

std::string RunInThisProgramsPlace(const std::filesystem::path&, const std::vector<std::string>&) {
  return "this build has no window program";
}

}  // namespace faldine
