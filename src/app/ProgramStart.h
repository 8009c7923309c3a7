// What both programs do when they start: the faldine program (the command line and the
// run without a window) and the window program that it starts when a window is needed.
#pragma once

#include <string>

namespace faldine {

// The program file's name without directory and extension: the settings store's name.
// The window program is started with the faldine program's own name, so both use one
// store.
std::string ProgramName(const std::string& programPath);

// Whether the code page of the back-office files (FALDINE_CODEPAGE) can be used; when
// not, a message on standard error.
bool CodePageIsUsable();

// Runs the program's `run`, the XML documents' memory set up before (see
// UseDocumentMemory); an exception that reaches it ends the program with a message on
// standard error and the exit status of a failed run. Call it from `main`, before any
// XML document exists.
int RunReportingErrors(int (*run)(int argc, char** argv), int argc, char** argv);

}  // namespace faldine
