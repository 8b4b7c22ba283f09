/*
 * Turns the alert models' events into what the user sees. Apply collects the fired alerts of both
 * models in one list, then notifies, records and stores them, and last refreshes an open list of
 * today's alerts and flashes a visible window. The two collecting methods save the fired days
 * themselves, and a failed save does not hold an alert back. Failures are logged behind flags or
 * the last message, so that a lasting one does not fill the log.
 */
#include "window/PriceAlertPresenter.h"

#include <QStringList>
#include <QWidget>
#include <cstdio>
#include <exception>

#include "db/SQLiteDB.h"
#include "model/DayGainAlerts.h"
#include "model/Global.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/ShowMode.h"
#include "model/TodayAlerts.h"
#include "platform/FlashFrame.h"
#include "platform/Notifier.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "rt/RTCore.h"
#include "ui/FrmTodayAlerts.h"
#include "ui/OKTips.h"

TPriceAlertPresenter::TPriceAlertPresenter(QWidget& window, TGlobal& global,
                                           std::unique_ptr<INotifier> notifier)
    : FWindow(window), FGlobal(global), FNotifier(std::move(notifier)) {}

TPriceAlertPresenter::~TPriceAlertPresenter() = default;

void TPriceAlertPresenter::SetNotifier(std::unique_ptr<INotifier> notifier) {
  FNotifier = std::move(notifier);
}

void TPriceAlertPresenter::SetTrayIcon(QSystemTrayIcon* icon) {
  if (FNotifier) FNotifier->SetTrayIcon(icon);
}

bool TPriceAlertPresenter::NeedsQuotes() {
  try {
    // The holdings are read only when no price alert exists and a day-gain threshold is set, so a
    // failure to read them matters only then.
    const bool needs = FGlobal.PriceAlerts().Count() > 0 ||
                       (FGlobal.DayGainAlerts().Any() && !FGlobal.Holdings().Empty());
    // Cleared after a good read, so the same failure is logged again if it comes back later.
    FReadError.clear();
    return needs;
  } catch (const std::exception& e) {
    // Asked at every tick: the same failure is logged once.
    if (FReadError != e.what()) std::fprintf(stderr, "quovix: alerts: %s\n", e.what());
    FReadError = e.what();
    // An unreadable store counts as no alert waiting, so a hidden window does not fetch on its
    // account.
    return false;
  }
}

bool TPriceAlertPresenter::Apply(TShowStockList& list, const TMarketFlags& closedByQuotes) {
  // The marks are copied before the evaluation changes them. They are compared by position, so the
  // list must keep its entries and their order until Apply returns.
  std::vector<bool> marks;
  for (const auto& item : list.StockList) marks.push_back(item->AlertFiredToday);
  auto marksChanged = [&] {
    for (size_t i = 0; i < marks.size(); ++i)
      if (marks[i] != list.StockList[i]->AlertFiredToday) return true;
    return false;
  };

  std::vector<TFired> fired;
  ApplyPriceAlerts(list, closedByQuotes, fired);
  ApplyDayGainAlerts(list, closedByQuotes, fired);
  // Marks can change without any alert firing, so the answer is still worked out here.
  if (fired.empty()) return marksChanged();

  // The money mask covers the alerts' amounts as it covers the columns.
  const bool hidden = FGlobal.ShowMode() != nullptr && FGlobal.ShowMode()->HideMoney == 1;
  const int64_t unixMs = TRTClock::Instance().UnixMs();
  QStringList texts;
  for (TFired& f : fired) {
    // A reference into f: the notification and the tip text must be done with it before Add below
    // moves the strings away.
    const std::string& shown = hidden ? f.MaskedText : f.Text;
    texts << QString::fromStdString(shown);
    // The summary is the short title desktops show in bold, the body the alert's details.
    if (FNotifier) FNotifier->Notify(f.Summary, shown);
    // Both texts are recorded, whatever the mask is now.
    FGlobal.TodayAlerts().Add(f.Market, unixMs, std::move(f.StockNum), std::move(f.Text),
                              std::move(f.MaskedText));
  }
  try {
    FGlobal.TodayAlerts().Store(FGlobal.SQLiteDB(), unixMs);
  } catch (const std::exception& e) {
    // The list still holds them until exit; a store that cannot be written says so once.
    if (!FTodayStoreFailureLogged)
      std::fprintf(stderr, "quovix: the alerts of today could not be stored: %s\n", e.what());
    FTodayStoreFailureLogged = true;
  }
  // Comes after Add, so that an open list includes the new alerts.
  TFrm_TodayAlerts::RefillOpen();
  // A hidden window has nothing to flash and no place for a tip.
  if (FWindow.isVisible()) {
    if (FFlash) FlashWindowFrame(static_cast<TWindowHandle>(FWindow.winId()));
    // All alerts of one pass share a single tip, their texts joined in the order they fired, price
    // alerts first.
    TFrm_OKTips::ShowAlertTip(texts.join(QStringLiteral("；")));
  }
  return marksChanged();
}

void TPriceAlertPresenter::ApplyPriceAlerts(TShowStockList& list, const TMarketFlags& closed,
                                            std::vector<TFired>& fired) {
  std::vector<TAlertEvent> events;
  try {
    TPriceAlerts& alerts = FGlobal.PriceAlerts();
    // The events are assigned only when Evaluate returns. In the handler an empty list therefore
    // means that reading or evaluating failed, and a filled one that only SaveFired did.
    events = alerts.Evaluate(list, TRTClock::Instance().UnixMs(), closed);
    if (events.empty()) return;
    alerts.SaveFired(FGlobal.SQLiteDB(), events);
  } catch (const std::exception& e) {
    // Shown anyway when only the store failed: the day's memory then lasts until exit. A store
    // that cannot be written says so once, not at every alert.
    if (events.empty() || !FStoreFailureLogged)
      std::fprintf(stderr, "quovix: price alerts: %s%s\n", e.what(),
                   events.empty() ? "" : " (the fired days are kept in memory until exit)");
    // Nothing was evaluated, so there is nothing to show, and the flag stays free for a real store
    // failure.
    if (events.empty()) return;
    FStoreFailureLogged = true;
  }
  // The same text serves as the masked one, so a price alert reads alike with the mask on or off.
  for (TAlertEvent& e : events)
    fired.push_back({kPriceAlertSummary, MarketOfStockNum(e.StockNum), e.StockNum, e.Text, e.Text});
}

void TPriceAlertPresenter::ApplyDayGainAlerts(const TShowStockList& list,
                                              const TMarketFlags& closed,
                                              std::vector<TFired>& fired) {
  std::vector<TDayGainEvent> events;
  try {
    TDayGainAlerts& alerts = FGlobal.DayGainAlerts();
    if (!alerts.Any()) return;
    // Evaluated against the holdings, which are read only once a threshold is known to exist.
    events = alerts.Evaluate(list, FGlobal.Holdings(), TRTClock::Instance().UnixMs(), closed);
    if (events.empty()) return;
    alerts.SaveFired(FGlobal.SQLiteDB());
  } catch (const std::exception& e) {
    if (events.empty() || !FDayGainStoreFailureLogged)
      std::fprintf(stderr, "quovix: day-gain alerts: %s%s\n", e.what(),
                   events.empty() ? "" : " (the fired days are kept in memory until exit)");
    if (events.empty()) return;
    FDayGainStoreFailureLogged = true;
  }
  // The event belongs to a currency, not to an entry: the market comes from the currency and the
  // stock number stays empty. Text(true) is the masked form.
  for (const TDayGainEvent& e : events)
    fired.push_back({kDayGainAlertSummary, MarketOfCurrency(e.Currency), std::string(),
                     e.Text(false), e.Text(true)});
}
