#include "processing/ImportLoggerUnit.h"

#include "xml/TextUtils.h"

void TImportLogger::Clear() {
  FLastMessage.clear();
  if (FLogList != nullptr) FLogList->clear();
}

void TImportLogger::Add(std::string_view logMessage, TLoggingLevel logLevel) {
  if (logLevel < FLoggingLevel) return;
  if (FLogList != nullptr && FLogList->size() < MaxLogLines) {
    const bool heading = logLevel == llHeading;
    const std::string dashes(heading ? CodePointCount(logMessage) : 0, '-');
    if (heading) FLogList->push_back(dashes);
    FLogList->emplace_back(logMessage);
    if (heading) FLogList->push_back(dashes);
  }
  if (const std::string_view trimmed = Trim(logMessage); !trimmed.empty()) {
    FLastMessage = trimmed;
  }
  if (FOnUpdate) FOnUpdate(*this);
}
