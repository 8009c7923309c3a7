#include "window/StartDlgUnit.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QTimer>

#include "window/WindowLook.h"

namespace faldine {

namespace {

constexpr int kClientWidth = 430;
constexpr int kClientHeight = 115;
constexpr int kTickMilliseconds = 1000;
constexpr std::uint16_t kInitialDelayTime = 10;
constexpr int kBoxMargin = 4;

QLabel* CenteredLabel(const QString& text, QWidget& owner) {
  auto* label = new QLabel(text, &owner);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

TAutoStartDlg::TAutoStartDlg(QWidget* parent) : QDialog(parent) {
  SetUpFixedDialog(*this, QStringLiteral("Automatic Processing"), kClientWidth, kClientHeight);

  QLabel* instruction = CenteredLabel(
      QStringLiteral("To process immediately, click \"Continue\", to configure, press \"Cancel\""),
      *this);
  instruction->setWordWrap(true);  // two lines where the font is wider than Tahoma

  auto* timeLeftBox = new QFrame(this);
  timeLeftBox->setFrameShape(QFrame::StyledPanel);
  auto* timeLeftRow = new QHBoxLayout(timeLeftBox);
  timeLeftRow->setContentsMargins(kBoxMargin, kBoxMargin, kBoxMargin, kBoxMargin);
  TimeLeftLabel = CenteredLabel(QStringLiteral("Time left"), *timeLeftBox);
  TimeLeftLabel->setObjectName(QStringLiteral("TimeLeftLabel"));
  timeLeftRow->addWidget(TimeLeftLabel);

  auto* buttonRow = new QHBoxLayout;
  AddOkCancelButtons(*this, *buttonRow, QStringLiteral("Continue"));

  auto* column = new QVBoxLayout(this);
  column->addWidget(instruction);
  column->addWidget(timeLeftBox);
  column->addLayout(buttonRow);

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setInterval(kTickMilliseconds);
  connect(Timer1, &QTimer::timeout, this, &TAutoStartDlg::TimerUpdate);

  FormCreate();
}

void TAutoStartDlg::done(int result) {
  FormClose();
  QDialog::done(result);
}

void TAutoStartDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shown again while it counts (restored after being minimised): the count goes on from
  // the first show, without a tick of its own.
  if (Timer1->isActive()) return;
  CenterOnScreen(*this);
  FormShow();
}

void TAutoStartDlg::FormCreate() { FDelayTime = kInitialDelayTime; }

void TAutoStartDlg::FormShow() {
  // Started before the first tick, so that a tick that ends the dialog also stops it.
  Timer1->start();
  TimerUpdate();
}

void TAutoStartDlg::TimerUpdate() {
  if (FDelayTime > 0) {
    TimeLeftLabel->setText(QString::asprintf("%d seconds left", FDelayTime));
    --FDelayTime;
  } else {
    TimeLeftLabel->setText(QStringLiteral("Countdown complete"));
    // Ended from the event loop: a dialog ended while it is being shown (no time left at
    // all) would leave exec() waiting for ever.
    QMetaObject::invokeMethod(this, &TAutoStartDlg::EndCountdown, Qt::QueuedConnection);
  }
}

void TAutoStartDlg::EndCountdown() {
  if (isVisible()) accept();  // unless the dialog ended meanwhile
}

void TAutoStartDlg::FormClose() { Timer1->stop(); }

}  // namespace faldine
