// The window program: the main window and its dialogs. The faldine program starts it in
// its own place, with its own command line, when a window is needed, so that a run
// without a window never loads the window's libraries. It ends with the exit status the
// faldine program would give.
#include <iostream>
#include <string>
#include <vector>

#include <QApplication>

#include "app/ExitStatus.h"
#include "app/JQParamEvalUnit.h"
#include "app/ProgramInvocation.h"
#include "app/ProgramStart.h"
#include "window/FaldineMainFormUnit.h"
#include "window/WindowLook.h"
#include "window/WindowProbe.h"

namespace faldine {

namespace {

// A message and exit status 3 when no window can be opened. An automatic run in the
// window ends the program with the status a run without it gives; a settings store that
// cannot be read, with exit status 2.
int RunWindow(int argc, char** argv) {
  const std::vector<std::string> commandLine = CommandLineArguments(argc, argv);
  TParamEval parameters;
  parameters.ParseCommandLine(std::vector<std::string>(commandLine.begin() + 1, commandLine.end()));
  const CommandLineSettings settings = GetCommandLineSettings(parameters);
  if (!CanOpenWindow(argc, argv)) {
    std::cerr << "Faldine: no window can be opened" << WindowTargetDescription()
              << "; run with /nogui to process the sites without it.\n";
    return esNoWindow;
  }
  if (!CodePageIsUsable()) return esConfigurationError;
  QApplication application(argc, argv);
  ApplyWindowLook(application);
  TFaldineMainForm mainForm(QString::fromStdString(ProgramName(commandLine.front())), settings);
  mainForm.show();
  const int loopStatus = application.exec();
  return mainForm.ProgramExitStatus().value_or(loopStatus);
}

}  // namespace

}  // namespace faldine

int main(int argc, char** argv) {
  return faldine::RunReportingErrors(faldine::RunWindow, argc, argv);
}
