// The watch-list box of the settings dialog: one row per entry with a check box, the name as
// the row's caption and the market-prefixed code as a smaller detail line below it.
#pragma once
#include <QListWidget>
#include <QString>

class TStockListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TStockListBox(QWidget* parent = nullptr);

  static constexpr int kRowHeight = 50;

  // Appends a row and returns its index.
  int AddRow(const QString& caption, const QString& detail, bool checked);
  void SetRow(int row, const QString& caption, const QString& detail, bool checked);
  void SetChecked(int row, bool checked);

  QString Caption(int row) const;
  QString Detail(int row) const;
  bool IsChecked(int row) const;
  // Whether a row's detail equals detail.
  bool HasDetail(const QString& detail) const;
  // The selected row, -1 when none is selected.
  int SelectedRow() const;

 signals:
  // The user ticked or unticked the check box of a row (by mouse or keyboard).
  void ItemCheckClick(int row);
  // A mouse button went down over the box, at a position on the screen.
  void MouseDown(Qt::MouseButton button, const QPoint& globalPos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void OnItemChanged(QListWidgetItem* item);
  int FUpdating = 0;  // programmatic changes in progress: not the user's ticks
};
