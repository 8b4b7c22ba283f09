// The quote window's view of today's alerts: the list "今日提醒" and the tooltips of the ⚑
// marks.
#include "model/Global.h"
#include "model/ShowMode.h"
#include "model/TodayAlerts.h"
#include "rt/Clock.h"
#include "ui/FrmTodayAlerts.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

void TFrmMain::ShowTodayAlerts() {
  TFrm_TodayAlerts::ShowTodayAlerts(FGlobal);
}

void TFrmMain::ShowMarkTips() {
  FArrayLable[Col_Name]->SetLineTips(
      ComposeMarkTips(FGlobal.ShowStockList(), FGlobal.ShowMode()->ShowHead == 1,
                      FGlobal.TodayAlerts(), TRTClock::Instance().UnixMs()));
}
