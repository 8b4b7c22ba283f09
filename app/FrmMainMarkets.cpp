// The quote window's view of the markets: the dimmed rows and the tooltip of each market's
// state, and the probes of the markets' quote dates that reveal closures no calendar knows.
#include <cstdio>

#include "app/DayProbeRunner.h"
#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/Holdings.h"
#include "app/QuoteLabel.h"
#include "app/QuoteView.h"
#include "app/ShowMode.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "ui/UiThreadPost.h"

void TFrmMain::ShowMarketState(int64_t unixMs) {
  const TShowStockList& list = FGlobal.ShowStockList();
  const TMarketFlags shown = MarketsShown(list);
  TMarketFlags open{};
  std::vector<std::pair<TMarket, TMarketPhase>> phases;
  for (int i = 0; i < kMarketCount; ++i) {
    if (!shown[i]) continue;
    const auto market = static_cast<TMarket>(i);
    const TMarketPhase phase = FMarket.Phase(market, MarketTime(market, unixMs));
    open[i] = phase == TMarketPhase::Trading;
    phases.emplace_back(market, phase);
  }
  // Runs every second: labels repaint and the tooltip is set only when they change.
  const TMoneyView money = MoneyView();
  const std::vector<bool> dimmed =
      ComposeDimmedRows(list, FGlobal.ShowMode()->ShowHead == 1, FHaveQuotes, open, money);
  for (TQuoteLabel* l : FArrayLable) l->SetDimmedLines(dimmed);
  if (FTrace) TraceRows(dimmed);
  std::string tip = MarketStateText(phases, FHasUpdate, FLastUpdate, FFailure);
  // The tooltip ends with the totals of the holdings, masked with the columns.
  if (money.Holdings != nullptr)
    for (const std::string& line : TotalLinesText(money.Holdings->Totals(list), money.Hidden))
      tip += "\n" + line;
  if (tip == FTipText) return;
  FTipText = std::move(tip);
  setToolTip(QString::fromStdString(FTipText));
  if (FTrace) FTrace("TIP " + FTipText);
}

void TFrmMain::TraceRows(const std::vector<bool>& dimmed) {
  std::string rows;
  const QStringList lines = FArrayLable[Col_Code]->Lines();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    rows += "ROW " + std::to_string(i) + " " +
            (i < static_cast<qsizetype>(dimmed.size()) && dimmed[i] ? "1 " : "0 ");
    for (size_t c = 0; c < kColumnCount; ++c) {
      const QStringList cells = FArrayLable[c]->Lines();
      rows += (c > 0 ? "|" : "") + (i < cells.size() ? cells[i].trimmed().toStdString() : "");
    }
    rows += '\n';
  }
  if (rows == FTracedRows) return;
  FTracedRows = rows;
  if (!rows.empty()) rows.pop_back();
  FTrace(rows);
}

TMarketFlags TFrmMain::ClosedByQuotes(int64_t unixMs) {
  TMarketFlags closed{};
  for (int i = 0; i < kMarketCount; ++i) {
    const auto market = static_cast<TMarket>(i);
    closed[i] = FMarket.Phase(market, MarketTime(market, unixMs)) == TMarketPhase::ClosedByQuotes;
  }
  return closed;
}

void TFrmMain::ProbeMarketDays(int64_t unixMs) {
  const TMarketFlags shown = MarketsShown(FGlobal.ShowStockList());
  for (int i = 0; i < kMarketCount; ++i) {
    const auto market = static_cast<TMarket>(i);
    if (!shown[i] || !FMarket.DayProbeDue(market, MarketTime(market, unixMs))) continue;
    if (!FDayProbe)
      FDayProbe = std::make_unique<TDayProbeRunner>(
          [chain = &FGlobal.CurStockAPI()](TMarket m, std::string& error) {
            return chain->QuoteDate(m, error);
          },
          TUiThreadPost::Poster(FPost));
    // One market at a time; the next one's probe starts at a later tick.
    if (!FDayProbe->Start(market, [this](TMarket m, int ymd, const std::string& error) {
          const int64_t now = TRTClock::Instance().UnixMs();
          FDayCheck.ProbeAnswered(m, MarketTime(m, now), ymd);
          if (ymd == 0)
            std::fprintf(stderr, "quovix: %s的行情日期未能读取：%s\n", MarketName(m),
                         error.c_str());
          ShowMarketState(now);
        }))
      return;
    FDayCheck.ProbeSent(market, MarketTime(market, unixMs));
  }
}
