#include "ui/FrmSortStock.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "ui/DM_Image.h"
#include "ui/UiFonts.h"

namespace {

QIcon ButtonIcon(const QString& name) {
  TDM_Image* dm = TDM_Image::Instance();
  return dm != nullptr ? dm->Icon(name)
                       : QIcon(TDM_Image::RenderSvg(":/images/" + name + ".svg", 30));
}

// The list of the dialog. Pressing the left button on it starts a drag at once; releasing
// the button over the list drops there, anywhere else cancels. While dragging, a line marks
// the target: the top edge of the line under the mouse, or the end of the list.
class TSortListBox : public QListWidget {
 public:
  using QListWidget::QListWidget;

  std::function<void(const QPoint&)> OnMouseDown;
  std::function<void(const QPoint&)> OnDrop;
  std::function<bool()> CanDrop;

 protected:
  void mousePressEvent(QMouseEvent* e) override {
    const QPoint pos = e->position().toPoint();
    if (OnMouseDown) OnMouseDown(pos);
    QListWidget::mousePressEvent(e);  // selects the pressed line
    if (e->button() == Qt::LeftButton) {
      FDragging = true;
      FHover = pos;
      viewport()->setCursor(Qt::DragMoveCursor);
      viewport()->update();
    }
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    if (!FDragging) {
      QListWidget::mouseMoveEvent(e);
      return;
    }
    FHover = e->position().toPoint();
    viewport()->setCursor(OverList(FHover) && CanDrop && CanDrop() ? Qt::DragMoveCursor
                                                                   : Qt::ForbiddenCursor);
    viewport()->update();
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!FDragging || e->button() != Qt::LeftButton) {
      QListWidget::mouseReleaseEvent(e);
      return;
    }
    FDragging = false;
    viewport()->unsetCursor();
    viewport()->update();
    const QPoint pos = e->position().toPoint();
    if (OverList(pos) && OnDrop) OnDrop(pos);
  }

  void paintEvent(QPaintEvent* e) override {
    QListWidget::paintEvent(e);
    if (!FDragging || !OverList(FHover)) return;
    QListWidgetItem* target = itemAt(FHover);
    int y = 0;
    if (target != nullptr) {
      y = visualItemRect(target).top();
    } else if (count() > 0) {
      y = visualItemRect(item(count() - 1)).bottom();
    }
    QPainter p(viewport());
    p.setPen(QPen(QColor(69, 129, 180), 2));
    p.drawLine(2, y + 1, viewport()->width() - 2, y + 1);
  }

 private:
  bool OverList(const QPoint& pos) const { return viewport()->rect().contains(pos); }

  bool FDragging = false;
  QPoint FHover;
};

}  // namespace

TFrm_SortStock::TFrm_SortStock(QWidget* parent) : TFrm_BaseStyleForm(parent) {
  setWindowTitle(QStringLiteral("拖动排序"));

  auto* content = new QVBoxLayout(pnlCenter);
  content->setContentsMargins(6, 0, 6, 6);
  content->setSpacing(0);
  lblHint = new QLabel(QStringLiteral("按住鼠标左键进行移动拖动"), pnlCenter);
  lblHint->setFixedHeight(33);
  lblHint->setFont(YaHeiFont(14));
  content->addWidget(lblHint);

  auto* list = new TSortListBox(pnlCenter);
  ListBox_Stock = list;
  ListBox_Stock->setObjectName(QStringLiteral("ListBox_Stock"));
  ListBox_Stock->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBox_Stock->setUniformItemSizes(true);
  ListBox_Stock->setFont(YaHeiFont(14));
  list->OnMouseDown = [this](const QPoint& pos) { ListBox_StockMouseDown(pos); };
  list->CanDrop = [this] { return ListBox_StockDragOver(ListBox_Stock); };
  list->OnDrop = [this](const QPoint& pos) {
    if (ListBox_StockDragOver(ListBox_Stock)) ListBox_StockDragDrop(ListBox_Stock, pos);
  };
  content->addWidget(ListBox_Stock, 1);

  auto* bar = new QHBoxLayout(pnlBottom);
  bar->setContentsMargins(0, 8, 12, 8);
  bar->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("确  定"), pnlBottom);
  btnOK->setFixedSize(108, 38);
  btnOK->setFont(YaHeiFont(17));
  btnOK->setAutoDefault(false);
  btnOK->setIcon(ButtonIcon(QStringLiteral("Apply_32x32")));
  connect(btnOK, &QPushButton::clicked, this, &TFrm_SortStock::btnOKClick);
  bar->addWidget(btnOK);

  resize(301, 422);
}

void TFrm_SortStock::SetLines(const QStringList& lines) {
  ListBox_Stock->clear();
  for (const QString& line : lines) {
    auto* item = new QListWidgetItem(line, ListBox_Stock);
    item->setSizeHint(QSize(0, kLineHeight));
  }
}

QStringList TFrm_SortStock::Lines() const {
  QStringList lines;
  for (int i = 0; i < ListBox_Stock->count(); ++i) lines << ListBox_Stock->item(i)->text();
  return lines;
}

void TFrm_SortStock::showEvent(QShowEvent* event) {
  TFrm_BaseStyleForm::showEvent(event);
  btnOK->setEnabled(false);
}

void TFrm_SortStock::ListBox_StockMouseDown(const QPoint& pos) {
  StartingPoint = pos;
}

bool TFrm_SortStock::ListBox_StockDragOver(const QObject* source) const {
  return source == ListBox_Stock;
}

void TFrm_SortStock::ListBox_StockDragDrop(const QObject* source, const QPoint& pos) {
  if (!ListBox_StockDragOver(source)) return;
  QListWidgetItem* fromItem = ListBox_Stock->itemAt(StartingPoint);
  QListWidgetItem* toItem = ListBox_Stock->itemAt(pos);
  const int from = fromItem != nullptr ? ListBox_Stock->row(fromItem) : -1;
  const int to = toItem != nullptr ? ListBox_Stock->row(toItem) : -1;
  if (from < 0) return;
  if (from != to) {
    QListWidgetItem* moved = ListBox_Stock->takeItem(from);
    if (to < 0)
      ListBox_Stock->addItem(moved);
    else
      ListBox_Stock->insertItem(to, moved);
    ListBox_Stock->setCurrentItem(moved);
  }
  btnOK->setEnabled(true);
}

void TFrm_SortStock::btnOKClick() {
  accept();
}
