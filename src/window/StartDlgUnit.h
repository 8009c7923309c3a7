// The countdown dialog shown before an automatic run.
#pragma once

#include <QDialog>

#include <cstdint>

class QLabel;
class QTimer;

namespace faldine {

// Modal dialog "Automatic Processing": counts DelayTime down once a second and then ends
// with OK, so that the run starts. "Continue" ends it at once with OK; "Cancel", Escape
// or the close box end it with Cancel (the run does not start). The one-second timer
// "Timer1" runs from the dialog's show until it ends; showing it again meanwhile (after
// a minimise) changes nothing.
class TAutoStartDlg : public QDialog {
  Q_OBJECT
  Q_PROPERTY(quint16 DelayTime READ DelayTime WRITE SetDelayTime)

 public:
  explicit TAutoStartDlg(QWidget* parent = nullptr);

  // Seconds still to count: 10 after creation; set before showing the dialog. The
  // countdown uses it up and it is not reset afterwards.
  std::uint16_t DelayTime() const { return FDelayTime; }
  void SetDelayTime(std::uint16_t seconds) { FDelayTime = seconds; }

  // Ends the dialog with `result`, stopping the countdown.
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private slots:
  // One tick: shows the seconds left and counts one down, or, with none left, shows
  // "Countdown complete" and ends the dialog with OK.
  void TimerUpdate();
  // Ends the dialog with OK once the countdown is complete.
  void EndCountdown();

 private:
  void FormCreate();
  // Shows the first tick at once, then starts the timer.
  void FormShow();
  void FormClose();

  std::uint16_t FDelayTime = 0;
  QLabel* TimeLeftLabel;
  QTimer* Timer1;
};

}  // namespace faldine
