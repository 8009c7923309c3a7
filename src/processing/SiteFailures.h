// What went wrong for a site, told to the operator beside the log (standard error, and
// the window's log pane after the run): one line per failure, naming the file or
// directory and the system's reason. The log's own lines stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace faldine {

// One failure of a site.
struct SiteFailure {
  // "data file", "destination", "load", "lock", an output file's name ("Schedule.Out",
  // "Shifts.Txt", ...), "department" (the site is no department of its data file) or
  // "clean-up".
  std::string What;
  std::string Path;  // absolute; empty when the setting is empty
  std::string Cause;
  // False for a failure that does not make the site fail: "Schedule.Prv", or an
  // employee export kept because its data file changed during the run.
  bool Counted = true;
};

// "faldine: site <name>: <what>: <path>: <cause>", without "<path>: " when the path is
// empty, and with " (not counted)" at the end of a failure that is not counted.
std::string DiagnosticLine(std::string_view siteName, const SiteFailure& failure);

}  // namespace faldine
