// The quote window's view of today's alerts: the list "今日提醒" and the tooltips of the ⚑
// marks.
#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/QuoteLabel.h"
#include "app/ShowMode.h"
#include "app/TodayAlerts.h"
#include "rt/Clock.h"
#include "ui/FrmTodayAlerts.h"

void TFrmMain::ShowTodayAlerts() {
  TFrm_TodayAlerts::ShowTodayAlerts(FGlobal);
}

void TFrmMain::ShowMarkTips() {
  FArrayLable[Col_Name]->SetLineTips(
      ComposeMarkTips(FGlobal.ShowStockList(), FGlobal.ShowMode()->ShowHead == 1,
                      FGlobal.TodayAlerts(), TRTClock::Instance().UnixMs()));
}
