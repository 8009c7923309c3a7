/*
 * Probes the windowing platform in a forked child, which builds a QGuiApplication and exits 0 if
 * that returns, while the parent waits for its status. WindowTargetDescription reads the
 * environment to describe where the window would have gone.
 */
#include "window/WindowProbe.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cerrno>
#include <vector>

namespace faldine {

namespace {

// Ends the child at the platform's fatal message instead of letting it abort (and
// leave a core file); every other message is dropped.
void EndAtFatalMessage(QtMsgType type, const QMessageLogContext&, const QString&) {
  if (type == QtFatalMsg) ::_exit(1);
}

[[noreturn]] void StartPlatformAndExit(int argc, char** argv) {
  qInstallMessageHandler(EndAtFatalMessage);
  // The pointer array is copied and ended with a null pointer, as a C argv is.
  std::vector<char*> arguments(argv, argv + argc);
  arguments.push_back(nullptr);
  // Constructing the application is the probe: a platform that cannot start makes Qt emit a fatal
  // message, which EndAtFatalMessage turns into exit status 1.
  const QGuiApplication application(argc, arguments.data());
  ::_exit(0);
}

std::string Environment(const char* name) {
  const char* value = ::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

bool CanOpenWindow(int argc, char** argv) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) StartPlatformAndExit(argc, argv);
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other failure counts as no window.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  // A child killed by a signal, or exiting with a non-zero status, means the platform did not
  // start.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string WindowTargetDescription() {
  const std::string platform = Environment("QT_QPA_PLATFORM");
  const std::string display = Environment("DISPLAY");
  const std::string waylandDisplay = Environment("WAYLAND_DISPLAY");
  std::string target;
  if (!platform.empty()) target += " with the platform \"" + platform + "\" (QT_QPA_PLATFORM)";
  if (!display.empty()) {
    target += " on the display \"" + display + "\"";
  } else if (!waylandDisplay.empty()) {
    target += " on the Wayland display \"" + waylandDisplay + "\"";
  } else if (target.empty()) {
    target = ": no display is set (DISPLAY, WAYLAND_DISPLAY)";
  }
  return target;
}

}  // namespace faldine
