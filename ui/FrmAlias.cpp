#include "ui/FrmAlias.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <stdexcept>
#include <tuple>

#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/WatchListStore.h"
#include "quotes/StockInfo.h"
#include "rt/RTCore.h"
#include "ui/UiFonts.h"

TFrm_Alias::TFrm_Alias(const QString& name, const QString& alias, QWidget* parent)
    : TFrm_BaseStyleForm(parent) {
  setWindowTitle(QStringLiteral("别名"));
  SetResizable(false);

  auto* content = new QVBoxLayout(pnlCenter);
  content->setContentsMargins(16, 12, 16, 8);
  content->setSpacing(8);
  lblName = new QLabel(
      QStringLiteral("%1 的别名（最多%2个字，留空则显示原名）").arg(name).arg(kMaxAliasLength),
      pnlCenter);
  lblName->setTextFormat(Qt::PlainText);
  lblName->setFont(YaHeiFont(14));
  content->addWidget(lblName);
  edtAlias = new QLineEdit(alias, pnlCenter);
  edtAlias->setMaxLength(kMaxAliasLength);
  edtAlias->setFont(YaHeiFont(16));
  edtAlias->setClearButtonEnabled(true);
  content->addWidget(edtAlias);

  std::tie(btnOK, btnCancel) = AddOkCancelButtons(true, true);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  resize(380, 190);
}

QString TFrm_Alias::Alias() const {
  return edtAlias->text().trimmed();
}

void StoreAlias(TGlobal& g, const std::string& stockNum, const QString& alias) {
  TStockInfo* entry = g.ShowStockList().GetStockInfoItem(stockNum);
  if (entry == nullptr) return;
  const QString trimmed = alias.trimmed();
  if (trimmed.toUcs4().size() > TFrm_Alias::kMaxAliasLength)
    throw std::runtime_error("别名最多" + std::to_string(TFrm_Alias::kMaxAliasLength) + "个字");
  // The quote window's columns break their lines at this mark.
  if (trimmed.contains(QLatin1String(kColumnBreak)))
    throw std::runtime_error(std::string("别名不能包含") + kColumnBreak);
  const std::string previous = entry->StockCustomName;
  entry->StockCustomName = trimmed.toStdString();
  try {
    TWatchListStore(g).Save();
  } catch (const EWatchListChanged&) {
    throw;  // the list was read again: the entry is no longer this one
  } catch (...) {
    entry->StockCustomName = previous;  // the list keeps what is stored
    throw;
  }
}

bool ShowAliasDialog(TGlobal& g, const std::string& stockNum, QWidget* parent) {
  const TStockInfo* entry = g.ShowStockList().GetStockInfoItem(stockNum);
  if (entry == nullptr) return false;
  TFrm_Alias box(QString::fromStdString(entry->StockName),
                 QString::fromStdString(entry->StockCustomName), parent);
  if (box.exec() != QDialog::Accepted) return false;
  try {
    StoreAlias(g, stockNum, box.Alias());
  } catch (const std::exception& e) {
    TRTCore::ShowMsgError(e);
    return false;
  }
  return true;
}
