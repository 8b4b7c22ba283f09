#include "app/PriceAlertPresenter.h"

#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <exception>

#include "app/Global.h"
#include "app/PriceAlerts.h"
#include "db/SQLiteDB.h"
#include "platform/FlashFrame.h"
#include "platform/Notifier.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "rt/RTCore.h"
#include "ui/OKTips.h"

TPriceAlertPresenter::TPriceAlertPresenter(QWidget& window, TGlobal& global,
                                           std::unique_ptr<INotifier> notifier)
    : FWindow(window), FGlobal(global), FNotifier(std::move(notifier)) {}

TPriceAlertPresenter::~TPriceAlertPresenter() = default;

void TPriceAlertPresenter::SetNotifier(std::unique_ptr<INotifier> notifier) {
  FNotifier = std::move(notifier);
}

bool TPriceAlertPresenter::Apply(TShowStockList& list) {
  std::vector<bool> marks;
  for (const auto& item : list.StockList) marks.push_back(item->AlertFiredToday);
  auto marksChanged = [&] {
    for (size_t i = 0; i < marks.size(); ++i)
      if (marks[i] != list.StockList[i]->AlertFiredToday) return true;
    return false;
  };

  std::vector<TAlertEvent> events;
  try {
    TPriceAlerts& alerts = FGlobal.PriceAlerts();
    events = alerts.Evaluate(list, TRTClock::Instance().UnixMs());
    if (events.empty()) return marksChanged();
    alerts.SaveFired(FGlobal.SQLiteDB(), events);
  } catch (const std::exception& e) {
    // Shown anyway when only the store failed: the day's memory then lasts until exit. A store
    // that cannot be written says so once, not at every alert.
    if (events.empty() || !FStoreFailureLogged)
      std::fprintf(stderr, "quovix: price alerts: %s%s\n", e.what(),
                   events.empty() ? "" : " (the fired days are kept in memory until exit)");
    if (events.empty()) return marksChanged();
    FStoreFailureLogged = true;
  }

  QStringList texts;
  for (const TAlertEvent& e : events) {
    texts << QString::fromStdString(e.Text);
    // The summary is the short title desktops show in bold, the body the alert's details.
    if (FNotifier) FNotifier->Notify(kPriceAlertSummary, e.Text);
  }
  // A hidden window has nothing to flash and no place for a tip.
  if (FWindow.isVisible()) {
    FlashWindowFrame(static_cast<TWindowHandle>(FWindow.winId()));
    TFrm_OKTips::ShowFadingTip(texts.join(QStringLiteral("；")));
  }
  return marksChanged();
}
