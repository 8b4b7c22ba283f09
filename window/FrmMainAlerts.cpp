// The quote window's view of today's alerts: the list "今日提醒" (the tooltips of the ⚑ marks
// come with the rows, ShowRows).
#include "model/Global.h"
#include "ui/FrmTodayAlerts.h"
#include "window/FrmMain.h"

void TFrmMain::ShowTodayAlerts() {
  TFrm_TodayAlerts::ShowTodayAlerts(FGlobal);
}
