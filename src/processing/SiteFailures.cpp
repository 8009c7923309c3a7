/*
 * Formats one site failure as the operator's diagnostic line, leaving out an empty path and
 * marking uncounted failures.
 */
#include "processing/SiteFailures.h"

namespace faldine {

std::string DiagnosticLine(std::string_view siteName, const SiteFailure& failure) {
  std::string line = "faldine: site " + std::string(siteName) + ": " + failure.What + ": ";
  if (!failure.Path.empty()) line += failure.Path + ": ";
  line += failure.Cause;
  if (!failure.Counted) line += " (not counted)";
  return line;
}

}  // namespace faldine
