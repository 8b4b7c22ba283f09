#include "ui/FrmDiscretion.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTime>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "model/AppSettings.h"
#include "ui/SysConfigPage.h"
#include "ui/UiFonts.h"

namespace {

QTime TimeOfMinute(int minute) {
  return QTime(minute / 60, minute % 60);
}

int MinuteOfTime(const QTime& t) {
  return t.hour() * 60 + t.minute();
}

}  // namespace

void TFrm_Discretion::ShowModal(TAppSettings& settings, QWidget* parent) {
  TFrm_Discretion dialog(settings, parent);
  dialog.exec();
}

TFrm_Discretion::TFrm_Discretion(TAppSettings& settings, QWidget* parent)
    : TFrm_BaseStyleForm(parent), FSettings(settings) {
  setWindowTitle(QStringLiteral("低调与隐藏"));
  SetResizable(false);
  auto* content = new QVBoxLayout(ContentArea());
  content->setContentsMargins(24, 12, 24, 6);
  content->setSpacing(10);
  auto box = [this, content](const QString& text, const QString& tip) {
    auto* c = new QCheckBox(text, ContentArea());
    c->setFont(YaHeiFont(15));
    c->setToolTip(tip);
    content->addWidget(c);
    connect(c, &QCheckBox::toggled, this, [this] { Store(); });
    return c;
  };
  chk_LowKey =
      box(QStringLiteral("低调模式"), QStringLiteral("灰色文字，不显示涨跌颜色，提醒不闪烁"));
  chk_HideNames = box(QStringLiteral("不显示名称"), QStringLiteral("只显示代码（和别名）"));
  chk_HideOnFullScreen = box(QStringLiteral("全屏时隐藏"),
                             QStringLiteral("有全屏窗口（放映、视频、游戏）在前台时隐藏"));
  chk_HideFromCapture = box(QStringLiteral("防截屏"),
                            QStringLiteral("截图、录屏和屏幕共享看不到行情窗口（仅 Windows）"));
#ifndef _WIN32
  chk_HideFromCapture->setEnabled(false);  // X11 and Wayland cannot keep a window out
#endif
  chk_HideBySchedule = box(QStringLiteral("定时隐藏（北京时间）"), QStringLiteral("托盘图标保留"));
  auto* row = new QHBoxLayout;
  content->addLayout(row);
  row->addSpacing(24);
  auto timeEdit = [this, row] {
    auto* e = new QTimeEdit(ContentArea());
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    e->setFont(YaHeiFont(15));
    row->addWidget(e);
    connect(e, &QTimeEdit::timeChanged, this, [this] { Store(); });
    return e;
  };
  edtHideFrom = timeEdit();
  row->addWidget(new QLabel(QStringLiteral("至"), ContentArea()));
  edtHideTo = timeEdit();
  row->addStretch(1);
  chk_Ticker = box(QStringLiteral("精简模式（一行滚动）"),
                   QStringLiteral("窗口只占一行，轮流显示各条行情；点一下回到完整窗口"));
  auto* tickerRow = new QHBoxLayout;
  content->addLayout(tickerRow);
  tickerRow->addSpacing(24);
  auto spin = [this, tickerRow](int min, int max, const QString& suffix, const QString& tip) {
    auto* e = new QSpinBox(ContentArea());
    e->setRange(min, max);
    e->setSuffix(suffix);
    e->setFont(YaHeiFont(15));
    e->setToolTip(tip);
    tickerRow->addWidget(e);
    connect(e, &QSpinBox::valueChanged, this, [this] { Store(); });
    return e;
  };
  tickerRow->addWidget(new QLabel(QStringLiteral("每页"), ContentArea()));
  edtTickerSeconds = spin(1, 60, QStringLiteral(" 秒"), QStringLiteral("每条显示的秒数"));
  tickerRow->addWidget(new QLabel(QStringLiteral("宽度"), ContentArea()));
  edtTickerWidth = spin(0, 2000, QStringLiteral(" 像素"),
                        QStringLiteral("一行放得下几条就显示几条；0：一次一条"));
  edtTickerWidth->setSingleStep(50);
  edtTickerWidth->setSpecialValueText(QStringLiteral("一次一条"));
  tickerRow->addStretch(1);
  content->addStretch(1);
  QPushButton* ok = AddOkCancelButtons(false, false).first;
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  Load();
  resize(420, 440);
}

void TFrm_Discretion::Load() {
  FFilling = true;
  chk_LowKey->setChecked(FSettings.Bool(TSetting::LowKey));
  chk_HideNames->setChecked(FSettings.Bool(TSetting::HideNames));
  chk_HideOnFullScreen->setChecked(FSettings.Bool(TSetting::HideOnFullScreen));
  chk_HideFromCapture->setChecked(FSettings.Bool(TSetting::HideFromCapture));
  chk_HideBySchedule->setChecked(FSettings.Bool(TSetting::HideBySchedule));
  edtHideFrom->setTime(TimeOfMinute(FSettings.Int(TSetting::HideFrom)));
  edtHideTo->setTime(TimeOfMinute(FSettings.Int(TSetting::HideTo)));
  chk_Ticker->setChecked(FSettings.Bool(TSetting::Ticker));
  edtTickerSeconds->setValue(FSettings.Int(TSetting::TickerSeconds));
  edtTickerWidth->setValue(
      std::min(FSettings.Int(TSetting::TickerWidth), edtTickerWidth->maximum()));
  FFilling = false;
}

void TFrm_Discretion::Store() {
  if (FFilling) return;
  Guarded([this] {
    FSettings.SetBool(TSetting::LowKey, chk_LowKey->isChecked());
    FSettings.SetBool(TSetting::HideNames, chk_HideNames->isChecked());
    FSettings.SetBool(TSetting::HideOnFullScreen, chk_HideOnFullScreen->isChecked());
    FSettings.SetBool(TSetting::HideFromCapture, chk_HideFromCapture->isChecked());
    FSettings.SetInt(TSetting::HideFrom, MinuteOfTime(edtHideFrom->time()));
    FSettings.SetInt(TSetting::HideTo, MinuteOfTime(edtHideTo->time()));
    FSettings.SetBool(TSetting::HideBySchedule, chk_HideBySchedule->isChecked());
    FSettings.SetInt(TSetting::TickerSeconds, edtTickerSeconds->value());
    FSettings.SetInt(TSetting::TickerWidth, edtTickerWidth->value());
    FSettings.SetBool(TSetting::Ticker, chk_Ticker->isChecked());
  });
}
