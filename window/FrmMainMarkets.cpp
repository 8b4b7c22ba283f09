// The quote window's probes of the markets' quote dates, which reveal closures no calendar
// knows (MarketDayCheck.h).
#include <cstdio>

#include "model/DayProbeRunner.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "quotes/CurStockAPI.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "ui/UiThreadPost.h"
#include "window/FrmMain.h"

// Each market is asked at its own local time for the same unixMs, and the flags are indexed by the
// TMarket value.
TMarketFlags TFrmMain::ClosedByQuotes(int64_t unixMs) {
  TMarketFlags closed{};
  for (int i = 0; i < kMarketCount; ++i) {
    const auto market = static_cast<TMarket>(i);
    closed[i] = FMarket.Phase(market, MarketTime(market, unixMs)) == TMarketPhase::ClosedByQuotes;
  }
  return closed;
}

// Goes through the shown markets whose probe is due. A start that the runner refuses ends the
// loop, and that market stays due for a later tick.
void TFrmMain::ProbeMarketDays(int64_t unixMs) {
  const TMarketFlags shown = MarketsShown(FGlobal.ShowStockList());
  for (int i = 0; i < kMarketCount; ++i) {
    const auto market = static_cast<TMarket>(i);
    if (!shown[i] || !FMarket.DayProbeDue(market, MarketTime(market, unixMs))) continue;
    // The runner is made for the first probe that falls due and kept for the later ones.
    if (!FDayProbe)
      FDayProbe = std::make_unique<TDayProbeRunner>(
          [chain = &FGlobal.CurStockAPI()](TMarket m, std::string& error) {
            return chain->QuoteDate(m, error);
          },
          TUiThreadPost::Poster(FPost));
    // One market at a time; the next one's probe starts at a later tick.
    if (!FDayProbe->Start(market, [this](TMarket m, int ymd, const std::string& error) {
          // The answer comes after the tick that asked, so the clock is read again instead of
          // using unixMs.
          const int64_t now = TRTClock::Instance().UnixMs();
          FDayCheck.ProbeAnswered(m, MarketTime(m, now), ymd);
          if (ymd == 0)
            std::fprintf(stderr, "quovix: %s的行情日期未能读取：%s\n", MarketName(m),
                         error.c_str());
          ShowMarketState(now);
          ScheduleTimer1();
        }))
      return;
    // Reached only once Start has accepted the probe, so a refused market is not recorded as
    // asked.
    FDayCheck.ProbeSent(market, MarketTime(market, unixMs));
  }
}
