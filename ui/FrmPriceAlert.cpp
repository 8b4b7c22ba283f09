#include "ui/FrmPriceAlert.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <tuple>
#include <utility>

#include "model/Global.h"
#include "model/PriceAlerts.h"
#include "model/WatchListStore.h"
#include "quotes/StockInfo.h"
#include "ui/UiFonts.h"

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QLineEdit* NumberEdit(QWidget* parent, const QString& placeholder) {
  auto* e = new QLineEdit(parent);
  e->setFont(YaHeiFont(16));
  e->setFixedWidth(180);
  e->setMaxLength(static_cast<int>(kAlertFieldChars));
  e->setPlaceholderText(placeholder);
  return e;
}

}  // namespace

TFrm_PriceAlert::TFrm_PriceAlert(const std::string& stockNum, const std::string& name,
                                 const std::string& currentPrice, const TPriceAlert* current,
                                 TStore store, QWidget* parent)
    : TFrm_BaseStyleForm(parent), FCurrentPrice(currentPrice), FStore(std::move(store)) {
  setWindowTitle(QStringLiteral("价格提醒"));
  SetResizable(false);
  if (current != nullptr) FAlert = *current;
  FAlert.StockNum = stockNum;

  auto* content = new QVBoxLayout(pnlCenter);
  content->setContentsMargins(20, 10, 20, 6);
  auto* entry = new QLabel(pnlCenter);
  entry->setTextFormat(Qt::PlainText);
  entry->setFont(YaHeiFont(17, true));
  entry->setText(Q(name) + QStringLiteral("  ") + Q(stockNum));
  content->addWidget(entry);
  lblPrice = new QLabel(pnlCenter);
  lblPrice->setTextFormat(Qt::PlainText);
  lblPrice->setFont(YaHeiFont(15));
  lblPrice->setText(QStringLiteral("当前价 ") +
                    (currentPrice.empty() ? QStringLiteral("--") : Q(currentPrice)));
  content->addWidget(lblPrice);

  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edtUpper = NumberEdit(pnlCenter, QStringLiteral("不提醒"));
  edtLower = NumberEdit(pnlCenter, QStringLiteral("不提醒"));
  edtChange = NumberEdit(pnlCenter, QStringLiteral("不提醒"));
  for (auto [edit, value] : {std::pair{edtUpper, FAlert.Upper}, std::pair{edtLower, FAlert.Lower},
                             std::pair{edtChange, FAlert.ChangePct}}) {
    const QString text = Q(FormatAlertThreshold(value));
    // A stored value longer than typing allows is shown whole, never cut.
    edit->setMaxLength(std::max(edit->maxLength(), static_cast<int>(text.size())));
    edit->setText(text);
  }
  const std::pair<QString, QLineEdit*> rows[] = {{QStringLiteral("上限价格"), edtUpper},
                                                 {QStringLiteral("下限价格"), edtLower},
                                                 {QStringLiteral("涨跌幅(%)"), edtChange}};
  for (const auto& [caption, edit] : rows) {
    auto* label = new QLabel(caption, pnlCenter);
    label->setFont(YaHeiFont(16));
    form->addRow(label, edit);
    connect(edit, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
  }
  content->addLayout(form);

  content->addWidget(
      NewNoteLabel(QStringLiteral("留空表示不提醒；涨跌幅 5 表示涨或跌 5% 时提醒；\n"
                                  "价格填 5% 表示比当前价高（上限）或低（下限）5%")));
  lblHint = NewHintLabel();
  content->addWidget(lblHint);
  content->addStretch(1);

  std::tie(btnOK, btnCancel) = AddOkCancelButtons(true, false);
  connect(btnOK, &QPushButton::clicked, this, &TFrm_PriceAlert::btnOKClick);

  resize(420, 380);
}

void TFrm_PriceAlert::btnOKClick() {
  TPriceAlert alert = FAlert;
  std::string reason =
      ParsePriceAlertInput(edtUpper->text().toStdString(), edtLower->text().toStdString(),
                           edtChange->text().toStdString(), alert, FCurrentPrice);
  AcceptUnlessRefused(lblHint, std::move(reason), [&] {
    if (FStore) FStore(alert);
  });
}

bool ShowPriceAlertDialog(TGlobal& g, const std::string& stockNum, QWidget* parent) {
  const TStockInfo* entry = g.ShowStockList().GetStockInfoItem(stockNum);
  if (entry == nullptr) return false;
  const std::string price = entry->GetResult ? entry->CurPrice : std::string();
  TPriceAlerts& alerts = g.PriceAlerts();
  TFrm_PriceAlert dialog(
      stockNum, entry->DisplayName(), price, alerts.Find(stockNum),
      [&](const TPriceAlert& a) { TWatchListStore(g).SetPriceAlert(a); }, parent);
  return dialog.exec() == QDialog::Accepted;
}
