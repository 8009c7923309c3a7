/*
 * Tests the automatic-start dialog, which shows a countdown in whole seconds driven by its Timer1
 * and ends with Accepted when the count runs out. Each case builds a TAutoStartDlg, optionally
 * sets the delay with SetDelayTime before showing it, and then reads the TimeLeftLabel text, the
 * timer state and DelayTime. A spy on finished catches the result code. The cases establish that
 * counting starts on the first show only and that the delay is not restored once the dialog ends.
 */
#include "window/StartDlgUnit.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

#include "DialogTestSupport.h"

namespace faldine {

namespace {

// Both helpers look up the control by object name on every call.
QLabel& TimeLeftLabel(const TAutoStartDlg& dialog) {
  return ControlNamed<QLabel>(dialog, QStringLiteral("TimeLeftLabel"));
}

QTimer& Timer1(const TAutoStartDlg& dialog) {
  return ControlNamed<QTimer>(dialog, QStringLiteral("Timer1"));
}

}  // namespace

class StartDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void isCreatedWithTenSecondsAndTheTimerOff();
  void countsOneSecondDownAndEndsWithOk();
  void endsAtOnceWithOkWhenShownWithNoTimeLeft();
  void countsFromItsFirstShowOnly();
  void endsWithTheResultOfItsButtons_data();
  void endsWithTheResultOfItsButtons();
  void showsEveryControlWhole();
};

void StartDlgTest::isCreatedWithTenSecondsAndTheTimerOff() {
  TAutoStartDlg dialog;
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Automatic Processing"));
  QCOMPARE(dialog.size(), QSize(430, 115));
  QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
  // Before any show the delay is 10, the label holds a fixed caption and the timer is stopped.
  QCOMPARE(dialog.DelayTime(), 10);
  QCOMPARE(TimeLeftLabel(dialog).text(), QStringLiteral("Time left"));
  QVERIFY(!Timer1(dialog).isActive());
  QCOMPARE(ControlNamed<QPushButton>(dialog, QStringLiteral("OKBtn")).text(),
           QStringLiteral("Continue"));
  QVERIFY(ControlNamed<QPushButton>(dialog, QStringLiteral("OKBtn")).isDefault());
  QCOMPARE(ControlNamed<QPushButton>(dialog, QStringLiteral("CancelBtn")).text(),
           QStringLiteral("Cancel"));
}

void StartDlgTest::countsOneSecondDownAndEndsWithOk() {
  TAutoStartDlg dialog;
  dialog.SetDelayTime(1);
  QSignalSpy finished(&dialog, &QDialog::finished);
  QElapsedTimer clock;
  clock.start();
  dialog.open();
  // The label is set at open(), before any tick, and keeps the plural form even for one second.
  QCOMPARE(TimeLeftLabel(dialog).text(), QStringLiteral("1 seconds left"));
  QVERIFY(Timer1(dialog).isActive());

  QVERIFY(finished.wait(kHangTimeoutMs));
  // A lower bound of 900 ms leaves some slack for timer precision below the full second.
  QVERIFY(clock.elapsed() >= 900);
  QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
  QCOMPARE(TimeLeftLabel(dialog).text(), QStringLiteral("Countdown complete"));
  QVERIFY(!Timer1(dialog).isActive());
  QCOMPARE(dialog.DelayTime(), 0);  // not reset after the countdown
}

void StartDlgTest::endsAtOnceWithOkWhenShownWithNoTimeLeft() {
  TAutoStartDlg dialog;
  dialog.SetDelayTime(0);
  // At once: before the first tick of its one-second timer, however long showing it took.
  QSignalSpy ticks(&Timer1(dialog), &QTimer::timeout);
  // A dialog that never ends fails by the test function time-out (QTEST_FUNCTION_TIMEOUT).
  QCOMPARE(dialog.exec(), int(QDialog::Accepted));
  QCOMPARE(ticks.count(), 0);
  QCOMPARE(TimeLeftLabel(dialog).text(), QStringLiteral("Countdown complete"));
  QVERIFY(!Timer1(dialog).isActive());
}

// Minimised and restored, or hidden and shown again, the dialog counts on from its
// first show: showing it again loses no second.
void StartDlgTest::countsFromItsFirstShowOnly() {
  TAutoStartDlg dialog;
  dialog.SetDelayTime(5);
  dialog.open();
  QCOMPARE(TimeLeftLabel(dialog).text(), QStringLiteral("5 seconds left"));
  dialog.showMinimized();
  dialog.showNormal();
  dialog.hide();
  dialog.show();
  QCOMPARE(TimeLeftLabel(dialog).text(), QStringLiteral("5 seconds left"));
  // After the first show DelayTime is already one below the label, so the stored value runs a
  // second ahead of the text. Showing the dialog again does not decrement it further.
  QCOMPARE(dialog.DelayTime(), 4);
  QVERIFY(Timer1(dialog).isActive());
  // Waits for the first tick to bring the label down to the stored value.
  QTRY_COMPARE_WITH_TIMEOUT(TimeLeftLabel(dialog).text(), QStringLiteral("4 seconds left"),
                            kHangTimeoutMs);
  // Ends the still-running dialog before the test function returns.
  dialog.reject();
}

void StartDlgTest::endsWithTheResultOfItsButtons_data() {
  QTest::addColumn<QString>("ending");
  for (const QString& ending : DialogEndings()) QTest::newRow(qPrintable(ending)) << ending;
}

void StartDlgTest::endsWithTheResultOfItsButtons() {
  QFETCH(QString, ending);
  TAutoStartDlg dialog;
  QSignalSpy finished(&dialog, &QDialog::finished);
  dialog.open();
  // The default delay of 10 is shown on the first open.
  QCOMPARE(TimeLeftLabel(dialog).text(), QStringLiteral("10 seconds left"));
  EndDialog(dialog, ending);
  QCOMPARE(finished.count(), 1);
  QCOMPARE(finished.first().first().toInt(), ExpectedResult(ending));
  QVERIFY(!Timer1(dialog).isActive());
  // Ending the dialog keeps the decremented value of 9 rather than restoring 10.
  QCOMPARE(dialog.DelayTime(), 9);
}

void StartDlgTest::showsEveryControlWhole() {
  TAutoStartDlg dialog;
  dialog.open();
  QCOMPARE(ControlsCutOff(dialog), QStringList());
}

int RunStartDlgTests(int argc, char** argv) {
  StartDlgTest test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace faldine

#include "StartDlgTest.moc"
