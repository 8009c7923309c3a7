// The widget test program: the tests of every window and dialog in turn, in one
// application object with the program's look. Run with QT_QPA_PLATFORM=offscreen to need no
// display.
#include <QApplication>

#include "window/WindowLook.h"

namespace faldine {

int RunSiteDialogTests(int argc, char** argv);
int RunStartDlgTests(int argc, char** argv);
int RunMainFormTests(int argc, char** argv);

}  // namespace faldine

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  faldine::ApplyWindowLook(application);
  int failures = 0;
  for (const auto run :
       {faldine::RunSiteDialogTests, faldine::RunStartDlgTests, faldine::RunMainFormTests})
    failures += run(argc, argv);
  return failures == 0 ? 0 : 1;
}
