// 今日提醒 of the quote window's tray menu; the list of today's alerts is not shown yet.
#include "app/FrmMain.h"

void TFrmMain::ShowTodayAlerts() {}
