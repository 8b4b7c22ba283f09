#include "ui/FrmDayGainAlert.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <string>
#include <tuple>
#include <utility>

#include "model/Global.h"
#include "model/WatchListStore.h"
#include "ui/UiFonts.h"

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// The most characters typed into an amount ("100,000,000,000.00" and blanks).
constexpr int kAmountChars = 24;

QLineEdit* AmountEdit(QWidget* parent, const std::optional<int64_t>& value) {
  auto* e = new QLineEdit(parent);
  e->setFont(YaHeiFont(16));
  e->setFixedWidth(150);
  e->setMaxLength(kAmountChars);
  e->setPlaceholderText(QStringLiteral("不提醒"));
  e->setText(Q(FormatDayGainThreshold(value)));
  return e;
}

QLabel* HeadLabel(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setFont(YaHeiFont(16));
  return l;
}

}  // namespace

TFrm_DayGainAlert::TFrm_DayGainAlert(const TRules& current, TStore store, QWidget* parent)
    : TFrm_BaseStyleForm(parent), FStore(std::move(store)) {
  setWindowTitle(QStringLiteral("今日盈亏提醒"));
  SetResizable(false);

  auto* content = new QVBoxLayout(pnlCenter);
  content->setContentsMargins(20, 10, 20, 6);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(14);
  grid->addWidget(HeadLabel(QStringLiteral("盈利达到"), pnlCenter), 0, 1);
  grid->addWidget(HeadLabel(QStringLiteral("亏损达到"), pnlCenter), 0, 2);
  for (int c = 0; c < kCurrencyCount; ++c) {
    const auto i = static_cast<size_t>(c);
    grid->addWidget(HeadLabel(QLatin1String(CurrencyCode(static_cast<TCurrency>(c))), pnlCenter),
                    c + 1, 0);
    FGain[i] = AmountEdit(pnlCenter, current[i].Gain);
    FLoss[i] = AmountEdit(pnlCenter, current[i].Loss);
    grid->addWidget(FGain[i], c + 1, 1);
    grid->addWidget(FLoss[i], c + 1, 2);
    for (QLineEdit* e : {FGain[i], FLoss[i]})
      connect(e, &QLineEdit::returnPressed, this, [this] { btnOKClick(); });
  }
  content->addLayout(grid);

  QLabel* note = NewNoteLabel(
      QStringLiteral("持仓合计的今日盈亏达到金额时提醒，每天每项一次；留空表示不提醒"));
  note->setWordWrap(true);
  content->addWidget(note);
  lblHint = NewHintLabel();
  content->addWidget(lblHint);
  content->addStretch(1);

  std::tie(btnOK, btnCancel) = AddOkCancelButtons(true, false);
  connect(btnOK, &QPushButton::clicked, this, &TFrm_DayGainAlert::btnOKClick);

  resize(440, 340);
}

void TFrm_DayGainAlert::btnOKClick() {
  TRules rules;
  std::string reason;
  for (int c = 0; c < kCurrencyCount && reason.empty(); ++c) {
    const auto i = static_cast<size_t>(c);
    const std::string currency = CurrencyCode(static_cast<TCurrency>(c));
    std::string why = ParseDayGainThreshold(FGain[i]->text().toStdString(), rules[i].Gain);
    if (!why.empty()) reason = currency + " 盈利：" + why;
    why = reason.empty() ? ParseDayGainThreshold(FLoss[i]->text().toStdString(), rules[i].Loss)
                         : std::string();
    if (!why.empty()) reason = currency + " 亏损：" + why;
  }
  AcceptUnlessRefused(lblHint, std::move(reason), [&] {
    if (FStore) FStore(rules);
  });
}

void ShowDayGainAlertDialog(TGlobal& g, QWidget* parent) {
  TDayGainAlerts& alerts = g.DayGainAlerts();
  TFrm_DayGainAlert dialog(
      alerts.Rules(),
      [&](const TDayGainRules& rules) { TWatchListStore(g).SetDayGainRules(rules); }, parent);
  dialog.exec();
}
