// The day's chart on hover: resting the pointer on a row of the quote window for HoverDelayMs
// opens the chart of that row's security beside the window (ui/FrmMinuteChart.h); moving to
// another row closes it and starts over, leaving the window (or hiding it) closes it. While the
// chart is open it stands in for the window's tooltip, which neither shows nor stays. The
// minute lines are fetched on a worker thread only while hovering, each code at most once a
// minute (TMinuteFetchRunner); a US row is asked for by the exchange-qualified code of its
// last Tencent quote, and says "暂无分时数据" without a fetch while it has none
// (MinuteRequestCode).
// While New York is in its pre-market or after-hours session, the same runner also fetches the
// shown US rows' lines, one row at a time while no chart is open, each at most once a minute
// (TExtendedQuotes): their extended-hours quotes become the tooltips of the rows' prices and a
// line of their charts.
//
// The chart window's second page, the daily K-line (日K), is switched to and back by a click
// on its title bar or the key K on the quote window; the page chosen stays for the next
// charts. Its K-lines are fetched only while it is shown, each code once per market day
// (TKLineFetchRunner). The pointer may move from the row into the chart window: the chart
// stays open until it leaves both.
//
//   new TChartHover(frm, global, fetch);   // owned by frm, watches its columns
#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "model/AppSettings.h"
#include "model/ExtendedHours.h"
#include "model/MarketState.h"
#include "model/MinuteFetchRunner.h"
#include "quotes/MinuteLine.h"

class QTimer;
class TFrmMain;
class TGlobal;
class TFrm_MinuteChart;
class TUiThreadPost;

class TChartHover : public QObject {
  Q_OBJECT
 public:
  static constexpr int HoverDelayMs = 500;
  using TFetch = std::function<TMinuteLine(const std::string&)>;
  using TKLineFetch = std::function<TKLine(const std::string&)>;

  // fetch and klineFetch run on worker threads with a request code (MinuteRequestCode); by
  // default Tencent's services at QUOVIX_TENCENT_MINUTE_URL.
  TChartHover(TFrmMain& frm, TGlobal& global, TFetch fetch = {}, TKLineFetch klineFetch = {});
  ~TChartHover() override;

  // The chart window while it is open, else nullptr.
  TFrm_MinuteChart* ChartWindow() const;
  const TMinuteFetchRunner& Runner() const { return *FRunner; }
  const TKLineFetchRunner& KLineRunner() const { return *FKLineRunner; }
  // Shows the other page of the chart window (and of the charts after it).
  void TogglePage();
  // Diagnostics: trace receives "CHART <title>" when the chart opens, "CHART -" when it
  // closes, and "EXT <code> <quote>" when a US row's extended-hours quote of the session came.
  void SetTrace(std::function<void(const std::string&)> trace) { FTrace = std::move(trace); }
  // Every second while New York is in an extended session and a US row shows (else once, when
  // the next session begins): asks for the next US row due for its extended-hours quote, gives
  // the price column the quotes' tooltips, and draws the K-line page again when the money mask
  // changed. Public so that tests can drive it with a manual clock.
  void ExtendedTick();
  static constexpr int kExtendedTickMs = 1000;
  const TExtendedQuotes& ExtendedQuotes() const { return FExtended; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PointerAt(int y);
  void HoverRested();
  void CloseChart();
  TExtendedSession UsSessionNow();
  // Arms the extended-hours timer: a second ahead in a session with a US row shown, else for
  // the start of the next session.
  void ArmExtendedTimer();
  void FollowMoneyMask();
  // Fills the K-line page of the entry shown, fetching its line when none is kept.
  void ShowKLine();
  // Whether the pointer is over the chart window (or in the gap beside it).
  bool PointerOnChart() const;

  TFrmMain& FFrm;
  TGlobal& FGlobal;
  std::shared_ptr<TUiThreadPost> FPost;
  std::unique_ptr<TMinuteFetchRunner> FRunner;
  std::unique_ptr<TKLineFetchRunner> FKLineRunner;
  std::string FShownRequest;  // the request code of the entry whose chart is open
  int FPage = 0;              // TFrm_MinuteChart::TPage of the charts
  bool FKLineHidden = false;  // the money mask the K-line page was drawn under
  std::unique_ptr<TFrm_MinuteChart> FChart;
  QTimer* FTimer = nullptr;
  int FLine = -1;          // the line under the pointer
  std::string FShownCode;  // the code whose chart is open
  std::function<void(const std::string&)> FTrace;
  TExtendedQuotes FExtended;
  // New York's closed days; the window's own state already logs a year its calendar lacks.
  TMarketState FMarket{[](const std::string&) {}};
  QTimer* FExtendedTimer = nullptr;
  TSettingSubscription FMoneyMask;
};
