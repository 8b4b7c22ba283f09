#include "ui/CodeSuggestList.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <algorithm>

#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"
#include "quotes/StockSuggest.h"
#include "ui/SysConfigPage.h"

TCodeSuggestList::TCodeSuggestList(QLineEdit* field, QWidget* parent)
    : QListWidget(parent), FField(field) {
  setObjectName(QStringLiteral("CodeSuggestList"));
  setFocusPolicy(Qt::NoFocus);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFont(field->font());
  hide();
  field->installEventFilter(this);
  connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    const QString code = item->data(Qt::UserRole).toString();
    Dismiss();
    emit Chosen(code);
  });
}

void TCodeSuggestList::ShowMatches(const TShowStockList& matches, bool firstCurrent) {
  clear();
  for (const auto& match : matches.StockList) {
    if (!match->GetResult) continue;
    const QString code = Q(match->StockNum);
    auto* item =
        new QListWidgetItem(Q(QuoteNameText(match->StockName)) + QStringLiteral("  ") + code +
                                QStringLiteral("  ") + Q(SuggestMarketText(match->StockNum)),
                            this);
    item->setData(Qt::UserRole, code);
  }
  if (count() == 0) {
    Dismiss();
    return;
  }
  setCurrentRow(firstCurrent ? 0 : -1);
  FOpen = true;
  Place();
  show();
  raise();
}

void TCodeSuggestList::Dismiss() {
  FOpen = false;
  hide();
  clear();
}

QString TCodeSuggestList::Code(int row) const {
  const QListWidgetItem* it = item(row);
  return it != nullptr ? it->data(Qt::UserRole).toString() : QString();
}

void TCodeSuggestList::Place() {
  const QPoint below = FField->mapTo(parentWidget(), QPoint(0, FField->height()));
  const int rows = std::min(count(), kVisibleRows);
  const int rowHeight = std::max(sizeHintForRow(0), 1);
  resize(FField->width(), rows * rowHeight + 2 * frameWidth());
  move(below);
}

bool TCodeSuggestList::eventFilter(QObject* watched, QEvent* event) {
  if (watched != FField || !FOpen || event->type() != QEvent::KeyPress)
    return QListWidget::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  switch (key) {
    case Qt::Key_Down:
      setCurrentRow(std::min(currentRow() + 1, count() - 1));
      return true;
    case Qt::Key_Up:
      setCurrentRow(std::max(currentRow() - 1, 0));
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (currentRow() < 0) break;  // the field's own Enter: the typed code is looked up
      const QString code = Code(currentRow());
      Dismiss();
      emit Chosen(code);
      return true;
    }
    case Qt::Key_Escape:
      Dismiss();
      return true;
    default:
      break;
  }
  return QListWidget::eventFilter(watched, event);
}
