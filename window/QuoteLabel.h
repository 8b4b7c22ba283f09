// A text column of the quote window. Its text uses "<br>" as the only markup (a line
// break); everything else, blanks included, is shown exactly as it stands, so the padding
// blanks between the columns stay and names from the quote services are never read as
// markup. The label sizes itself to its text: the widest line (trailing blanks counted) by
// the number of lines.
#pragma once
#include <QColor>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

class TQuoteLabel : public QWidget {
  Q_OBJECT
 public:
  explicit TQuoteLabel(Qt::Alignment alignment, QWidget* parent = nullptr);

  // The text as composed, "<br>" included.
  const std::string& Text() const { return FText; }
  // Sets the text and the colours of its lines (0xRRGGBB; 0, and lines past the list, in
  // the normal text colour) and resizes the label to it.
  void SetText(const std::string& text, std::vector<uint32_t> lineColors = {});
  const std::vector<uint32_t>& LineColors() const { return FLineColors; }
  // Whether SetText with these would change what the label shows.
  bool Differs(const std::string& text, const std::vector<uint32_t>& lineColors) const {
    return text != FText || lineColors != FLineColors;
  }
  // Draws the lines flagged here in a dimmed colour (their market is closed, or they show the
  // quote kept from an earlier refresh; lines past the list are not dimmed); repaints only on a
  // change.
  void SetDimmedLines(std::vector<bool> dimmed);
  const std::vector<bool>& DimmedLines() const { return FDimmed; }
  // Whether every line is dimmed.
  bool Dimmed() const {
    return !FDimmed.empty() && std::find(FDimmed.begin(), FDimmed.end(), false) == FDimmed.end();
  }
  QStringList Lines() const { return FLines; }
  // The tooltips of single lines (past the list, or empty: none); hovering such a line shows
  // its tip, any other place the window's own tooltip.
  void SetLineTips(std::vector<std::string> tips) { FLineTips = std::move(tips); }
  const std::vector<std::string>& LineTips() const { return FLineTips; }
  // The colour line i is drawn in: its own or the normal text colour, for a dimmed line
  // faded toward the background as far as DimmedColor allows.
  QColor LineColor(qsizetype i) const;
  // Number of times the text was set (each causes a repaint).
  int TextAssignments() const { return FAssignments; }

  // Applies a font and resizes the label to its text.
  void SetLabelFont(const QFont& font);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::string FText;
  QStringList FLines;
  std::vector<uint32_t> FLineColors;
  std::vector<bool> FDimmed;
  std::vector<std::string> FLineTips;
  Qt::Alignment FAlignment;
  int FAssignments = 0;
};
