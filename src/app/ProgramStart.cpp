/*
 * Start-up steps shared by both programs: the settings store's name is taken from the program
 * path, the configured code page is checked, and the run is wrapped so that an escaping exception
 * becomes a message and a failed-run status.
 */
#include "app/ProgramStart.h"

#include <exception>
#include <filesystem>
#include <iostream>

#include "app/ExitStatus.h"
#include "files/AnsiTextFile.h"
#include "xml/DocumentArena.h"

namespace faldine {

std::string ProgramName(const std::string& programPath) {
  const std::string name = std::filesystem::path(programPath).stem().string();
  // A path without a stem, such as "" or "/", falls back to "faldine".
  return name.empty() ? "faldine" : name;
}

bool CodePageIsUsable() {
  if (AnsiCodePageIsUsable()) return true;
  std::cerr << "FALDINE_CODEPAGE names \"" << AnsiCodePageName()
            << "\", which cannot be used for the back-office files: name UTF-8 or a "
               "single-byte code page that the system knows, such as ISO-8859-15.\n";
  return false;
}

int RunReportingErrors(int (*run)(int argc, char** argv), int argc, char** argv) {
  UseDocumentMemory();
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "Faldine stopped on an unexpected error: " << error.what() << '\n';
  } catch (...) {
    std::cerr << "Faldine stopped on an unexpected error.\n";
  }
  // Reached only after an exception was caught and reported.
  return esSiteFailed;
}

}  // namespace faldine
