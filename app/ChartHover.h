// The day's chart on hover: resting the pointer on a row of the quote window for HoverDelayMs
// opens the chart of that row's security beside the window (ui/FrmMinuteChart.h); moving to
// another row closes it and starts over, leaving the window (or hiding it) closes it. The
// minute lines are fetched on a worker thread only while hovering, each code at most once a
// minute (TMinuteFetchRunner); a US row is asked for by the exchange-qualified code of its
// last Tencent quote, and says "暂无分时数据" without a fetch while it has none
// (MinuteRequestCode).
// While New York is in its pre-market or after-hours session, the same runner also fetches the
// shown US rows' lines, one row at a time while no chart is open, each at most once a minute
// (TExtendedQuotes): their extended-hours quotes become the tooltips of the rows' prices and a
// line of their charts.
//
//   new TChartHover(frm, global, fetch);   // owned by frm, watches its columns
#pragma once
#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "app/ExtendedHours.h"
#include "app/MarketState.h"
#include "app/MinuteFetchRunner.h"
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

  // fetch runs on the worker thread with a request code (MinuteRequestCode); by default
  // Tencent's minute-line service at QUOVIX_TENCENT_MINUTE_URL.
  TChartHover(TFrmMain& frm, TGlobal& global, TFetch fetch = {});
  ~TChartHover() override;

  // The chart window while it is open, else nullptr.
  TFrm_MinuteChart* ChartWindow() const;
  const TMinuteFetchRunner& Runner() const { return *FRunner; }
  // Diagnostics: trace receives "CHART <title>" when the chart opens, "CHART -" when it
  // closes, and "EXT <code> <quote>" when a US row's extended-hours quote of the session came.
  void SetTrace(std::function<void(const std::string&)> trace) { FTrace = std::move(trace); }
  // The line of the window's columns at the window's y coordinate (-1 above the first).
  int LineAt(int y) const;
  // Every second: asks for the next US row due for its extended-hours quote, and gives the
  // price column the quotes' tooltips. Public so that tests can drive it with a manual clock.
  void ExtendedTick();
  const TExtendedQuotes& ExtendedQuotes() const { return FExtended; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PointerAt(int y);
  void HoverRested();
  void CloseChart();
  TExtendedSession UsSessionNow();

  TFrmMain& FFrm;
  TGlobal& FGlobal;
  std::shared_ptr<TUiThreadPost> FPost;
  std::unique_ptr<TMinuteFetchRunner> FRunner;
  std::unique_ptr<TFrm_MinuteChart> FChart;
  QTimer* FTimer = nullptr;
  int FLine = -1;          // the line under the pointer
  std::string FShownCode;  // the code whose chart is open
  std::function<void(const std::string&)> FTrace;
  TExtendedQuotes FExtended;
  // New York's closed days; the window's own state already logs a year its calendar lacks.
  TMarketState FMarket{[](const std::string&) {}};
  QTimer* FExtendedTimer = nullptr;
};
