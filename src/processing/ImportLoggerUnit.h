// The log of a processing run: messages collected as lines of a list that belongs to
// someone else (the window's log pane, the console runner's line list).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace faldine {

enum TLoggingLevel { llDiagnostic, llEntry, llHeading };

class TImportLogger {
 public:
  using TNotifyEvent = std::function<void(TImportLogger& sender)>;

  // The list stops growing at this many lines; later messages still count for
  // LastMessage and OnUpdate.
  static constexpr std::size_t MaxLogLines = 5000;

  // Lowest level that is recorded (llEntry at first).
  TLoggingLevel LoggingLevel() const { return FLoggingLevel; }
  void SetLoggingLevel(TLoggingLevel level) { FLoggingLevel = level; }

  // Called after every recorded message (none at first).
  const TNotifyEvent& OnUpdate() const { return FOnUpdate; }
  void SetOnUpdate(TNotifyEvent onUpdate) { FOnUpdate = std::move(onUpdate); }

  // Where lines are added; not owned, may be null (none at first).
  std::vector<std::string>* LogList() const { return FLogList; }
  void SetLogList(std::vector<std::string>* logList) { FLogList = logList; }

  // Receives every line a recorded message makes, also once the list is full, so that
  // a console can show the whole log (none at first).
  using TLineSink = std::function<void(const std::string& line)>;
  void SetLineSink(TLineSink lineSink) { FLineSink = std::move(lineSink); }

  // The last recorded message that was not empty once trimmed, trimmed.
  const std::string& LastMessage() const { return FLastMessage; }

  // Empties LastMessage and the attached list.
  void Clear();

  // Records a message at or above LoggingLevel: adds it to the list (a heading framed
  // by dash lines as long as the message) while the list holds fewer than MaxLogLines
  // lines, passes the same lines to the line sink, updates LastMessage, then calls
  // OnUpdate. Does nothing for a lower level.
  void Add(std::string_view logMessage, TLoggingLevel logLevel);

 private:
  TLoggingLevel FLoggingLevel = llEntry;
  TNotifyEvent FOnUpdate;
  std::vector<std::string>* FLogList = nullptr;
  TLineSink FLineSink;
  std::string FLastMessage;
};

}  // namespace faldine
