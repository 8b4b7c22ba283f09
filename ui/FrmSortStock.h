// The reorder dialog: the user drags lines of a text list into a new order. The dialog knows
// nothing of what the lines stand for; its caller fills the lines, shows it modally and,
// when it ends with OK, reads the lines back in their new order.
//
// Drop rule: the dragged line takes the place of the line it is dropped on (A, B, C, D with
// A dropped on C gives B, C, A, D); dropped below the last line it goes to the end; a drag
// that starts below the last line moves nothing. OK stays disabled until the first drop.
#pragma once
#include <QPoint>
#include <QStringList>

#include "ui/BaseStyleForm.h"

class QLabel;
class QListWidget;
class QPushButton;

class TFrm_SortStock : public TFrm_BaseStyleForm {
  Q_OBJECT
 public:
  explicit TFrm_SortStock(QWidget* parent = nullptr);

  static constexpr int kLineHeight = 23;

  // Replaces the lines of the list.
  void SetLines(const QStringList& lines);
  // The lines in their current order.
  QStringList Lines() const;

  QListWidget* ListBox() const { return ListBox_Stock; }
  QPushButton* OkButton() const { return btnOK; }

  // Where the mouse was last pressed in the list (viewport coordinates): the line under it
  // is the one a drop moves.
  QPoint StartingPoint;

  // Handlers, also reachable for a drag made by other means than the mouse.
  void ListBox_StockMouseDown(const QPoint& pos);
  // Whether a drag from source may be dropped on the list: only the list itself.
  bool ListBox_StockDragOver(const QObject* source) const;
  // Drops what was dragged from source at pos (viewport coordinates).
  void ListBox_StockDragDrop(const QObject* source, const QPoint& pos);
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* lblHint = nullptr;
  QListWidget* ListBox_Stock = nullptr;
  QPushButton* btnOK = nullptr;
};
