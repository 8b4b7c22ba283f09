#include "ui/FrmHolding.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <tuple>
#include <utility>

#include "model/Global.h"
#include "model/ShowMode.h"
#include "model/WatchListStore.h"
#include "quotes/QuoteText.h"
#include "ui/UiFonts.h"

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

QLineEdit* NumberEdit(QWidget* parent, const QString& placeholder) {
  auto* e = new QLineEdit(parent);
  e->setFont(YaHeiFont(16));
  e->setFixedWidth(200);
  e->setMaxLength(24);
  e->setPlaceholderText(placeholder);
  return e;
}

}  // namespace

TFrm_Holding::TFrm_Holding(const TStockInfo& quote, const THolding* current, bool moneyHidden,
                           TStore store, QWidget* parent)
    : TFrm_BaseStyleForm(parent), FMoneyHidden(moneyHidden), FStore(std::move(store)) {
  FQuote.Assign(quote);
  setWindowTitle(QStringLiteral("持仓"));
  SetResizable(false);

  auto* content = new QVBoxLayout(pnlCenter);
  content->setContentsMargins(20, 10, 20, 6);
  auto* entry = new QLabel(pnlCenter);
  entry->setTextFormat(Qt::PlainText);
  entry->setFont(YaHeiFont(17, true));
  entry->setText(Q(FQuote.DisplayName()) + QStringLiteral("  ") + Q(FQuote.StockNum) +
                 QStringLiteral("  ") + CurrencyCode(CurrencyOfStockNum(FQuote.StockNum)));
  content->addWidget(entry);

  auto* form = new QFormLayout;
  form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edtQuantity = NumberEdit(pnlCenter, QStringLiteral("股数，最多四位小数"));
  edtCost = NumberEdit(pnlCenter, QStringLiteral("每股成本，可不填"));
  if (current != nullptr) {
    edtQuantity->setText(Q(Dec4Text(current->Quantity)));
    if (current->Cost) edtCost->setText(Q(Dec4Text(*current->Cost)));
  }
  const std::pair<QString, QLineEdit*> rows[] = {{QStringLiteral("持仓数量"), edtQuantity},
                                                 {QStringLiteral("成本价"), edtCost}};
  for (const auto& [caption, edit] : rows) {
    auto* label = new QLabel(caption, pnlCenter);
    label->setFont(YaHeiFont(16));
    form->addRow(label, edit);
    connect(edit, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
    connect(edit, &QLineEdit::textChanged, this, [this] { UpdatePreview(); });
  }
  content->addLayout(form);

  lblPreview = new QLabel(pnlCenter);
  lblPreview->setTextFormat(Qt::PlainText);
  lblPreview->setWordWrap(true);  // a large holding's figures run past the dialog's width
  lblPreview->setFont(YaHeiFont(14));
  content->addWidget(lblPreview);
  content->addWidget(NewNoteLabel(QStringLiteral("两项都留空即删除持仓")));
  lblHint = NewHintLabel();
  content->addWidget(lblHint);
  content->addStretch(1);

  std::tie(btnOK, btnCancel) = AddOkCancelButtons(true, false);
  connect(btnOK, &QPushButton::clicked, this, &TFrm_Holding::btnOKClick);

  UpdatePreview();
  resize(420, 360);
}

void TFrm_Holding::UpdatePreview() {
  const std::string price = FQuote.GetResult ? FQuote.CurPrice : kNoQuoteNumber;
  std::string text = "当前价 " + price;
  std::optional<THolding> h;
  const std::string reason =
      ParseHoldingInput(edtQuantity->text().toStdString(), edtCost->text().toStdString(), h);
  if (!reason.empty()) {
    lblHint->setText(RefusalHtml(reason));
  } else {
    lblHint->clear();
  }
  if (reason.empty() && h) {
    const TRowMoney r = ComputeRowMoney(FQuote, &*h);
    auto money = [this](const std::optional<int64_t>& v) -> std::string {
      return FMoneyHidden ? kMaskedMoney : v ? FormatMoney(*v) : kNoQuoteNumber;
    };
    text += "  今日盈亏 " + money(r.TodayGain);
    if (h->Cost) text += "  持仓盈亏 " + money(r.TotalGain);
    if (r.Rate) text += "  收益率 " + FormatRate(*r.Rate);
  }
  lblPreview->setText(Q(text));
}

void TFrm_Holding::btnOKClick() {
  std::optional<THolding> holding;
  std::string reason =
      ParseHoldingInput(edtQuantity->text().toStdString(), edtCost->text().toStdString(), holding);
  AcceptUnlessRefused(lblHint, std::move(reason), [&] {
    if (FStore) FStore(holding);
  });
}

bool ShowHoldingDialog(TGlobal& g, const std::string& stockNum, QWidget* parent) {
  THoldings& holdings = g.Holdings();
  TStockInfo quote;
  if (const TStockInfo* item = g.ShowStockList().GetStockInfoItem(stockNum)) quote.Assign(*item);
  quote.StockNum = stockNum;
  TFrm_Holding dialog(
      quote, holdings.Find(stockNum), g.ShowMode() != nullptr && g.ShowMode()->HideMoney == 1,
      [&](const std::optional<THolding>& h) { TWatchListStore(g).SetHolding(stockNum, h); },
      parent);
  return dialog.exec() == QDialog::Accepted;
}
