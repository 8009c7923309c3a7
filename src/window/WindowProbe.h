// Whether the program can open a window, decided before its application object exists:
// creating that object where the windowing platform cannot start (a display that no
// server answers, a platform plugin that is missing) would abort the program.
#pragma once

#include <string>

namespace faldine {

// Starts the windowing platform in a child process exactly as the window would (same
// environment, same command line, so Qt's -platform and -display count) and returns
// true when it started. The child's own messages are discarded; the caller reports
// the failure. Call it before any thread is started: it forks.
bool CanOpenWindow(int argc, char** argv);

// Where the window would have opened, for the message that none can be: the platform
// named by QT_QPA_PLATFORM and the display named by DISPLAY or WAYLAND_DISPLAY, as
// " on the display \":1\"", or ": no display is set (DISPLAY, WAYLAND_DISPLAY)".
std::string WindowTargetDescription();

}  // namespace faldine
