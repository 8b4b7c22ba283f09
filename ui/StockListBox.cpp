#include "ui/StockListBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/UiFonts.h"

namespace {

constexpr int kDetailRole = Qt::UserRole + 1;

// Draws the row's background, selection and check box as usual, then the caption and, below
// it, the detail line in a smaller grey face.
class TStockRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    return {s.width(), TStockListBox::kRowHeight};
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QString caption = opt.text;
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w != nullptr ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);

    const QRect check = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, w);
    QRect text = opt.rect.adjusted(0, 4, -6, -4);
    text.setLeft((check.isValid() ? check.right() : opt.rect.left()) + 10);
    const int half = text.height() / 2;

    p->save();
    p->setFont(opt.font);
    p->setPen(opt.palette.color(QPalette::Text));
    p->drawText(QRect(text.left(), text.top(), text.width(), half),
                Qt::AlignLeft | Qt::AlignVCenter,
                QFontMetrics(opt.font).elidedText(caption, Qt::ElideRight, text.width()));
    const QFont detailFont = YaHeiFont(13);
    p->setFont(detailFont);
    p->setPen(QColor(112, 112, 112));
    p->drawText(QRect(text.left(), text.top() + half, text.width(), text.height() - half),
                Qt::AlignLeft | Qt::AlignVCenter, index.data(kDetailRole).toString());
    p->restore();
  }
};

}  // namespace

TStockListBox::TStockListBox(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TStockRowDelegate(this));
  // A light selection, so the dark caption and the grey detail line stay readable on it.
  setObjectName(QStringLiteral("StockListBox"));
  setStyleSheet(
      QStringLiteral("#StockListBox::item:hover { background: #eef5fc; }"
                     "#StockListBox::item:selected { background: #cce4f7; color: #1f1f1f; }"));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemChanged, this, &TStockListBox::OnItemChanged);
}

int TStockListBox::AddRow(const QString& caption, const QString& detail, bool checked) {
  ++FUpdating;
  auto* item = new QListWidgetItem(this);
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setSizeHint(QSize(0, kRowHeight));
  --FUpdating;
  const int row = count() - 1;
  SetRow(row, caption, detail, checked);
  return row;
}

void TStockListBox::SetRow(int row, const QString& caption, const QString& detail, bool checked) {
  QListWidgetItem* it = item(row);
  if (it == nullptr) return;
  ++FUpdating;
  it->setText(caption);
  it->setData(kDetailRole, detail);
  it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  --FUpdating;
}

void TStockListBox::SetChecked(int row, bool checked) {
  QListWidgetItem* it = item(row);
  if (it == nullptr) return;
  ++FUpdating;
  it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  --FUpdating;
}

QString TStockListBox::Caption(int row) const {
  QListWidgetItem* it = item(row);
  return it != nullptr ? it->text() : QString();
}

QString TStockListBox::Detail(int row) const {
  QListWidgetItem* it = item(row);
  return it != nullptr ? it->data(kDetailRole).toString() : QString();
}

bool TStockListBox::IsChecked(int row) const {
  QListWidgetItem* it = item(row);
  return it != nullptr && it->checkState() == Qt::Checked;
}

bool TStockListBox::HasDetail(const QString& detail) const {
  for (int i = 0; i < count(); ++i)
    if (Detail(i) == detail) return true;
  return false;
}

int TStockListBox::SelectedRow() const {
  const QList<QListWidgetItem*> sel = selectedItems();
  return sel.isEmpty() ? -1 : row(sel.first());
}

void TStockListBox::mousePressEvent(QMouseEvent* event) {
  QListWidget::mousePressEvent(event);
  emit MouseDown(event->button(), event->globalPosition().toPoint());
}

void TStockListBox::OnItemChanged(QListWidgetItem* item) {
  if (FUpdating > 0 || item == nullptr) return;
  emit ItemCheckClick(row(item));
}
