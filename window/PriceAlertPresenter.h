// How the quote window tells the user of fired alerts (price alerts and alerts on the day's
// total gain): the program's flash around the window and its tip while the window is
// visible, and a desktop notification in every case. The decisions are the alert models'
// (model/PriceAlerts.h, model/DayGainAlerts.h); this only shows them.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "rt/Market.h"

class QWidget;
class TGlobal;
class TShowStockList;
class INotifier;
class QSystemTrayIcon;

// The summary of every price-alert notification; its body is the alert's text ("贵州茅台
// 1342.25 突破上限 1340.00"), the same as the tip's.
inline constexpr const char* kPriceAlertSummary = "Quovix 价格提醒";
// The summary of a day-gain alert's notification; its body is the alert's text, amounts as
// "****" while money is hidden.
inline constexpr const char* kDayGainAlertSummary = "Quovix 盈亏提醒";

class TPriceAlertPresenter {
 public:
  // notifier: where desktop notifications go (nullptr: none).
  TPriceAlertPresenter(QWidget& window, TGlobal& global, std::unique_ptr<INotifier> notifier);
  ~TPriceAlertPresenter();
  // Whether a fired alert flashes a frame around the window (not in the low-key look).
  void SetFlashing(bool on) { FFlash = on; }
  TPriceAlertPresenter(const TPriceAlertPresenter&) = delete;
  TPriceAlertPresenter& operator=(const TPriceAlertPresenter&) = delete;

  // Called once the results of a fetch are in the list, before the columns are composed:
  // evaluates the alerts (which also sets the entries' marks), stores the fired days, records
  // them among today's alerts (TGlobal::TodayAlerts) and tells the user: the alert tip stays
  // until clicked or TFrm_OKTips::kAlertHoldMs have passed. Errors are logged, never raised: a
  // refresh never fails for an alert. Returns whether an entry's mark came or went, so that the
  // window lays out again.
  // Nothing fires in a market flagged in closedByQuotes (closed, as the quotes showed).
  bool Apply(TShowStockList& list, const TMarketFlags& closedByQuotes = {});
  // Whether an alert waits for quotes (a price alert, or a day-gain threshold with holdings),
  // so that the window fetches while it is hidden.
  bool NeedsQuotes();

  void SetNotifier(std::unique_ptr<INotifier> notifier);
  // The tray icon while it is shown (nullptr otherwise), for notifiers that need one.
  void SetTrayIcon(QSystemTrayIcon* icon);

 private:
  struct TFired {
    const char* Summary;
    TMarket Market;
    std::string StockNum;  // empty for a day-gain alert
    std::string Text;
    std::string MaskedText;  // the amounts as "****"
  };
  void ApplyPriceAlerts(TShowStockList& list, const TMarketFlags& closed,
                        std::vector<TFired>& fired);
  void ApplyDayGainAlerts(const TShowStockList& list, const TMarketFlags& closed,
                          std::vector<TFired>& fired);

  QWidget& FWindow;
  bool FFlash = true;
  TGlobal& FGlobal;
  std::unique_ptr<INotifier> FNotifier;
  bool FStoreFailureLogged = false;         // the fired days could not be stored
  bool FDayGainStoreFailureLogged = false;  // the same for the day-gain alerts
  bool FTodayStoreFailureLogged = false;    // the same for the list of today's alerts
  std::string FReadError;  // the failure to read the alerts or holdings last logged
};
