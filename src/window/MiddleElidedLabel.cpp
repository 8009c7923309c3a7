/*
 * Paints the label's text cut in the middle to fit its contents rectangle, while text() and the
 * tooltip keep the whole text; paintEvent draws the frame and the elided string itself instead of
 * letting QLabel paint.
 */
#include "window/MiddleElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace faldine {

MiddleElidedLabel::MiddleElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  SetFullText(text);
}

void MiddleElidedLabel::SetFullText(const QString& text) {
  setText(text);
  setToolTip(text);
}

QString MiddleElidedLabel::DisplayedText() const {
  // Computed on every paint from the current width, so a resize changes the cut without another
  // SetFullText.
  return fontMetrics().elidedText(text(), Qt::ElideMiddle, contentsRect().width());
}

void MiddleElidedLabel::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(),
                        QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), DisplayedText(), foregroundRole());
}

}  // namespace faldine
