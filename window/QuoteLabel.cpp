/*
 * Draws a column of text line by line, without a rich-text engine. SetText splits the text into
 * lines, and sizeHint, paintEvent and the tooltip lookup all rely on the same line spacing, so
 * line i lies at i times that height in each of them. Colours, dimming and tips are separate lists
 * matched by line index, and each may be shorter than the text.
 */
#include "window/QuoteLabel.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "model/QuoteView.h"

TQuoteLabel::TQuoteLabel(Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent), FAlignment(alignment) {
  // Without text the label is 0 wide but one line high.
  resize(0, sizeHint().height());
}

void TQuoteLabel::SetText(const std::string& text, std::vector<uint32_t> lineColors) {
  FText = text;
  FLineColors = std::move(lineColors);
  ++FAssignments;
  FLines.clear();
  // Splitting an empty string would give one empty line, so empty text leaves the list empty
  // instead. "a<br>b" gives two lines, and a break at the end adds an empty last one.
  if (!text.empty()) FLines = QString::fromStdString(text).split(QString::fromLatin1(kColumnBreak));
  resize(sizeHint());
  update();
}

void TQuoteLabel::SetDimmedLines(std::vector<bool> dimmed) {
  if (dimmed == FDimmed) return;
  FDimmed = std::move(dimmed);
  update();
}

void TQuoteLabel::SetLabelFont(const QFont& font) {
  setFont(font);
  resize(sizeHint());
  update();
}

QSize TQuoteLabel::sizeHint() const {
  QFontMetrics fm(font());
  int width = 0;
  for (const QString& line : FLines) width = std::max(width, fm.horizontalAdvance(line));
  // Three lines at a spacing of 16 make a height of 48; no lines still count as one.
  int lines = std::max<int>(1, static_cast<int>(FLines.size()));
  return {width, lines * fm.lineSpacing()};
}

QColor TQuoteLabel::LineColor(qsizetype i) const {
  // A line past the list gets 0, the same value that asks for the normal text colour.
  const uint32_t own = i < static_cast<qsizetype>(FLineColors.size()) ? FLineColors[i] : 0;
  const uint32_t rgb =
      own != 0 ? own : static_cast<uint32_t>(palette().color(QPalette::WindowText).rgb());
  // Readable on the window's background whatever the palette; the line's market is closed:
  // last quotes, faded, but still readable.
  const auto background = static_cast<uint32_t>(palette().color(backgroundRole()).rgb());
  const bool dimmed = i < static_cast<qsizetype>(FDimmed.size()) && FDimmed[i];
  return QColor::fromRgb(
      static_cast<QRgb>(dimmed ? DimmedColor(rgb, background) : LegibleColor(rgb, background)));
}

void TQuoteLabel::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setFont(font());
  QFontMetrics fm(font());
  int y = 0;
  for (qsizetype i = 0; i < FLines.size(); ++i) {
    const QString& line = FLines[i];
    p.setPen(LineColor(i));
    QRect r(0, y, width(), fm.lineSpacing());
    // Trailing blanks are counted in sizeHint, so they must be drawn too, or right-aligned lines
    // would shift against their padding.
    p.drawText(r, FAlignment | Qt::AlignVCenter | Qt::TextIncludeTrailingSpaces, line);
    y += fm.lineSpacing();
  }
}

bool TQuoteLabel::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int lineHeight = QFontMetrics(font()).lineSpacing();
  const int line = lineHeight > 0 ? help->pos().y() / lineHeight : -1;
  if (line >= 0 && line < static_cast<int>(FLineTips.size()) &&
      !FLineTips[static_cast<size_t>(line)].empty()) {
    QToolTip::showText(help->globalPos(),
                       QString::fromStdString(FLineTips[static_cast<size_t>(line)]), this,
                       QRect(0, line * lineHeight, width(), lineHeight));
    return true;
  }
  // Not a line of its own: the window's tooltip shows.
  event->ignore();
  return false;
}
