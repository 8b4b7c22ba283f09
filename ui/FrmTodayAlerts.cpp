#include "ui/FrmTodayAlerts.h"

#include <QApplication>
#include <QListWidget>
#include <QVBoxLayout>

#include "model/Global.h"
#include "model/ShowMode.h"
#include "model/TodayAlerts.h"
#include "rt/Clock.h"
#include "ui/UiFonts.h"

void TFrm_TodayAlerts::ShowTodayAlerts(TGlobal& global) {
  TFrm_TodayAlerts* w = Instance();
  // Qt owns it from here on: closing deletes it.
  if (w == nullptr) w = new TFrm_TodayAlerts(global);
  w->Refill();
  w->show();
  w->raise();
  w->activateWindow();
}

TFrm_TodayAlerts* TFrm_TodayAlerts::Instance() {
  // A top-level window; a closed one is hidden until its deletion runs.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* list = qobject_cast<TFrm_TodayAlerts*>(w);
    if (list != nullptr && list->isVisible()) return list;
  }
  return nullptr;
}

void TFrm_TodayAlerts::RefillOpen() {
  if (TFrm_TodayAlerts* w = Instance()) w->Refill();
}

TFrm_TodayAlerts::TFrm_TodayAlerts(TGlobal& global, QWidget* parent)
    : TFrm_BaseStyleForm(parent), FGlobal(global) {
  setWindowTitle(QStringLiteral("今日提醒"));
  setAttribute(Qt::WA_DeleteOnClose);
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* content = new QVBoxLayout(pnlCenter);
  content->setContentsMargins(12, 8, 12, 8);
  lstAlerts = new QListWidget(pnlCenter);
  lstAlerts->setFont(YaHeiFont(15));
  lstAlerts->setSelectionMode(QAbstractItemView::NoSelection);
  lstAlerts->setFocusPolicy(Qt::NoFocus);
  content->addWidget(lstAlerts);
  pnlBottom->hide();
  resize(560, 360);
}

void TFrm_TodayAlerts::Refill() {
  const bool hidden = FGlobal.ShowMode() != nullptr && FGlobal.ShowMode()->HideMoney == 1;
  lstAlerts->clear();
  for (const TTodayAlert& a : FGlobal.TodayAlerts().Entries(TRTClock::Instance().UnixMs()))
    lstAlerts->addItem(QString::fromStdString(TodayAlertTime(a) + "  " + a.Shown(hidden)));
  if (lstAlerts->count() == 0) lstAlerts->addItem(QStringLiteral("今日暂无提醒"));
}
