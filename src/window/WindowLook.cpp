/*
 * Sets the application-wide style, palette and font, and provides the helpers the fixed dialogs
 * use to set their flags and size, centre themselves and create named buttons. The buttons are
 * parented to the owner widget, so that widget deletes them.
 */
#include "window/WindowLook.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

namespace faldine {

namespace {

constexpr int kFontPointSize = 10;

QFont WindowFont() {
  const QString preferred = QStringLiteral("Tahoma");
  // QFontDatabase::hasFamily checks the installed families; the style hint lets Qt pick a
  // sans-serif face when "Sans Serif" itself is not found.
  QFont font(QFontDatabase::hasFamily(preferred) ? preferred : QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(kFontPointSize);
  return font;
}

QPalette WhitePalette(const QStyle& style) {
  // Starting from the style's standard palette keeps its text and highlight colours; only the
  // backgrounds turn white.
  QPalette palette = style.standardPalette();
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
    palette.setColor(role, Qt::white);
  return palette;
}

}  // namespace

void ApplyWindowLook(QApplication& application) {
  QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"));
  // When Fusion cannot be created, the current style and palette stay and only the font is set.
  if (style != nullptr) {
    application.setStyle(style);  // the application takes ownership
    application.setPalette(WhitePalette(*style));
  }
  application.setFont(WindowFont());
}

void SetUpFixedDialog(QDialog& dialog, const QString& caption, int width, int height) {
  dialog.setWindowTitle(caption);
  dialog.setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog.setFixedSize(width, height);
}

void CenterOnScreen(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  // frameGeometry includes the window frame, so the whole window is centred, not just its client
  // area.
  QRect frame = window.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window.move(frame.topLeft());
}

QPushButton* AddButton(QWidget& owner, QBoxLayout& layout, const QString& caption,
                       const QString& name) {
  auto* button = new QPushButton(caption, &owner);
  button->setObjectName(name);
  layout.addWidget(button);
  return button;
}

void AddOkCancelButtons(QDialog& dialog, QBoxLayout& row, const QString& okCaption) {
  row.addStretch();
  QPushButton* okButton = AddButton(dialog, row, okCaption, QStringLiteral("OKBtn"));
  okButton->setDefault(true);
  QObject::connect(okButton, &QPushButton::clicked, &dialog, &QDialog::accept);

  QPushButton* cancelButton =
      AddButton(dialog, row, QStringLiteral("Cancel"), QStringLiteral("CancelBtn"));
  QObject::connect(cancelButton, &QPushButton::clicked, &dialog, &QDialog::reject);
}

}  // namespace faldine
