// Helpers the widget tests share: finding a window's controls, ending a dialog the ways a
// user can, and saving renders of the dialogs next to the test program's build files.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

namespace faldine {

// The child of `window` named `name`. A window without it stops the whole test program
// with a message: every later check would be meaningless.
template <typename Control>
Control& ControlNamed(const QWidget& window, const QString& name) {
  auto* control = window.findChild<Control*>(name);
  if (control == nullptr) qFatal("no control named %s", qPrintable(name));
  return *control;
}

// The ways a user ends a dialog, as named in the tables of the tests.
inline QStringList DialogEndings() {
  return {QStringLiteral("OK button"), QStringLiteral("Enter"), QStringLiteral("Cancel button"),
          QStringLiteral("Escape"), QStringLiteral("close box")};
}

// Ends the shown `dialog` the way `ending` (one of DialogEndings) names.
inline void EndDialog(QDialog& dialog, const QString& ending) {
  if (ending == QStringLiteral("OK button"))
    QTest::mouseClick(&ControlNamed<QPushButton>(dialog, QStringLiteral("OKBtn")), Qt::LeftButton);
  else if (ending == QStringLiteral("Cancel button"))
    QTest::mouseClick(&ControlNamed<QPushButton>(dialog, QStringLiteral("CancelBtn")),
                      Qt::LeftButton);
  else if (ending == QStringLiteral("Enter"))
    QTest::keyClick(&dialog, Qt::Key_Return);
  else if (ending == QStringLiteral("Escape"))
    QTest::keyClick(&dialog, Qt::Key_Escape);
  else
    dialog.close();
}

// The result a dialog ended with `ending` must give.
inline int ExpectedResult(const QString& ending) {
  const bool ok = ending == QStringLiteral("OK button") || ending == QStringLiteral("Enter");
  return ok ? QDialog::Accepted : QDialog::Rejected;
}

// Saves a picture of `widget` as `fileName` in the build folder; true when written.
inline bool SaveRender(QWidget& widget, const QString& fileName) {
  return widget.grab().save(QStringLiteral(FALDINE_RENDER_DIR "/") + fileName);
}

}  // namespace faldine
