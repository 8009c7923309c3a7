// The program's standard output, written as bytes without any buffer of its own; a
// failure is told by its cause, the system's text for the error.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace faldine {

// Writes all of `bytes` to standard output; the cause when a write fails.
std::optional<std::string> WriteToStandardOutput(std::string_view bytes);

// Closes standard output, so that a failure of its last write shows; the cause when the
// close fails.
std::optional<std::string> CloseStandardOutputHandle();

// From now on a reader of standard output that goes away (a pipe closed at its other
// end) makes the writes fail instead of ending the program.
void KeepRunningWhenTheOutputReaderLeaves();

// Standard error gets the bytes written to it, each line ended by "\n" as on standard
// output: a log that takes both (`>> faldine.log 2>&1`) has one kind of line end. (The C
// runtime of Windows would write "\r\n" there.)
void WriteStandardErrorUnchanged();

}  // namespace faldine
