#include "ui/DiscretionRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTime>
#include <QTimeEdit>

#include "app/AppSettings.h"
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

TDiscretionRow::TDiscretionRow(TAppSettings& settings, QWidget* parent)
    : QWidget(parent), FSettings(settings) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  auto box = [this, row](const QString& text, const QString& tip) {
    auto* c = new QCheckBox(text, this);
    c->setFont(YaHeiFont(15));
    c->setToolTip(tip);
    row->addWidget(c);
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
  row->addSpacing(12);
  chk_HideBySchedule = box(QStringLiteral("定时隐藏"), QStringLiteral("按北京时间"));
  auto timeEdit = [this, row] {
    auto* e = new QTimeEdit(this);
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    e->setFont(YaHeiFont(15));
    row->addWidget(e);
    connect(e, &QTimeEdit::timeChanged, this, [this] { Store(); });
    return e;
  };
  edtHideFrom = timeEdit();
  auto* dash = new QLabel(QStringLiteral("-"), this);
  row->addWidget(dash);
  edtHideTo = timeEdit();
  row->addStretch(1);
  Load();
}

void TDiscretionRow::Load() {
  FFilling = true;
  chk_LowKey->setChecked(FSettings.Bool(TSetting::LowKey));
  chk_HideNames->setChecked(FSettings.Bool(TSetting::HideNames));
  chk_HideOnFullScreen->setChecked(FSettings.Bool(TSetting::HideOnFullScreen));
  chk_HideFromCapture->setChecked(FSettings.Bool(TSetting::HideFromCapture));
  chk_HideBySchedule->setChecked(FSettings.Bool(TSetting::HideBySchedule));
  edtHideFrom->setTime(TimeOfMinute(FSettings.Int(TSetting::HideFrom)));
  edtHideTo->setTime(TimeOfMinute(FSettings.Int(TSetting::HideTo)));
  FFilling = false;
}

void TDiscretionRow::Store() {
  if (FFilling) return;
  Guarded([this] {
    FSettings.SetBool(TSetting::LowKey, chk_LowKey->isChecked());
    FSettings.SetBool(TSetting::HideNames, chk_HideNames->isChecked());
    FSettings.SetBool(TSetting::HideOnFullScreen, chk_HideOnFullScreen->isChecked());
    FSettings.SetBool(TSetting::HideFromCapture, chk_HideFromCapture->isChecked());
    FSettings.SetInt(TSetting::HideFrom, MinuteOfTime(edtHideFrom->time()));
    FSettings.SetInt(TSetting::HideTo, MinuteOfTime(edtHideTo->time()));
    FSettings.SetBool(TSetting::HideBySchedule, chk_HideBySchedule->isChecked());
  });
}
