// A one-line label for texts that may be longer than its width: it shows their beginning
// and end with "…" in the middle, and the whole text as its tooltip.
#pragma once

#include <QLabel>
#include <QString>

namespace faldine {

class MiddleElidedLabel : public QLabel {
  Q_OBJECT

 public:
  explicit MiddleElidedLabel(const QString& text, QWidget* parent = nullptr);

  // Shows `text` (text() gives it whole) and makes it the tooltip.
  void SetFullText(const QString& text);

  // What the label paints: its text, cut in the middle to fit its width.
  QString DisplayedText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace faldine
