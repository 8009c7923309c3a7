/*
 * Records log messages at or above the logging level: headings are framed with dash lines, lines
 * go to the borrowed list up to its cap and to the sink, then the last trimmed message is kept and
 * OnUpdate is called.
 */
#include "processing/ImportLoggerUnit.h"

#include "text/TextUtils.h"

namespace faldine {

void TImportLogger::Clear() {
  FLastMessage.clear();
  if (FLogList != nullptr) FLogList->clear();
}

void TImportLogger::Add(std::string_view logMessage, TLoggingLevel logLevel) {
  if (logLevel < FLoggingLevel) return;
  std::vector<std::string> lines{std::string(logMessage)};
  if (logLevel == llHeading) {
    // Counts code points rather than bytes, so "Über" gets four dashes.
    const std::string dashes(CodePointCount(logMessage), '-');
    lines = {dashes, lines.front(), dashes};
  }
  // The cap is checked before inserting, so a heading added at 4999 lines leaves 5002.
  if (FLogList != nullptr && FLogList->size() < MaxLogLines) {
    FLogList->insert(FLogList->end(), lines.begin(), lines.end());
  }
  if (FLineSink) {
    for (const std::string& line : lines) FLineSink(line);
  }
  if (const std::string_view trimmed = Trim(logMessage); !trimmed.empty()) {
    FLastMessage = trimmed;
  }
  if (FOnUpdate) FOnUpdate(*this);
}

}  // namespace faldine
