// Helpers the widget tests share: finding a window's controls, ending a dialog the ways a
// user can, and finding the controls a window cuts off.
#pragma once

#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTest>

namespace faldine {

// How long a test waits for what a window does soon (a tick, a run, closing, being shown)
// before it fails: minutes, so that only a hang ends a test, never a busy machine. Qt's
// QTRY_ macros wait twice as long again before they fail, to tell how much more it took.
inline constexpr int kHangTimeoutMs = 3 * 60 * 1000;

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

// The names of the controls of the shown `window` that its edge cuts off: those that
// would be shown but do not lie wholly inside its client area.
inline QStringList ControlsCutOff(const QWidget& window) {
  QStringList cutOff;
  for (const QWidget* control : window.findChildren<QWidget*>()) {
    const QRect area(control->mapTo(&window, QPoint(0, 0)), control->size());
    if (control->isVisibleTo(&window) && !window.rect().contains(area))
      cutOff << control->objectName();
  }
  return cutOff;
}

}  // namespace faldine
