// The quote window's clock: Timer1 is armed for the next thing that falls due (WakeSchedule.h)
// instead of ticking every second, and armed again when the clock jumps; the full-screen
// question is asked every second only while its answer could matter.
#include <QTimer>
#include <algorithm>
#include <climits>

#include "model/DayProbeRunner.h"
#include "model/FundRows.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "model/WakeSchedule.h"
#include "platform/ClockJumpWatch.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "window/FrmMain.h"
#include "window/PriceAlertPresenter.h"

void TFrmMain::Timer1Timer() {
  const TShowStockList& list = FGlobal.ShowStockList();
  const TRTClock& clock = TRTClock::Instance();
  const int64_t unixMs = clock.UnixMs();
  ShowMarketState(unixMs);
  if (FAutoHideTimer != nullptr) ApplyAutoHide(false);  // the hide hours began or ended
  const bool fetches = !FQuotesHidden || FPriceAlerts->NeedsQuotes();
  if (fetches && !NoticeMode()) ProbeMarketDays(unixMs);
  if (fetches && RefreshIntervalPassed(NoticeMode(), clock.TickCount(), FLastStartTick,
                                       FGlobal.ShowMode()->RefreshTime)) {
    // Each market on its own clock: only the entries of the markets that are due are fetched
    // (still one request); nothing at all when none is. Fund rows are asked a few times a day
    // (FundRows.h), in the same request when they fall due with the others.
    const TShownRows shown = ShownRowsOf(list);
    TMarketFlags due{};
    bool anyDue = false;
    for (int i = 0; i < kMarketCount; ++i) {
      const auto market = static_cast<TMarket>(i);
      due[i] = shown.StockMarkets[i] &&
               FMarket.RefreshDue(market, MarketTime(market, unixMs), list.LastGetTime != 0);
      anyDue = anyDue || due[i];
    }
    const bool funds = shown.Funds && FundRefreshDue(FFundsAskedMs, unixMs, shown.FundWithoutValue);
    if (anyDue || funds) RefreshStock(false, due, funds);
  }
  UpdateFullScreenPoll();
  ScheduleTimer1();
}

void TFrmMain::ScheduleTimer1() {
  if (FTag == 0) return;  // armed when the window first shows
  const TShowStockList& list = FGlobal.ShowStockList();
  const TRTClock& clock = TRTClock::Instance();
  const bool fetches = !FQuotesHidden || FPriceAlerts->NeedsQuotes();
  TWakeState s;
  s.NowMs = clock.UnixMs();
  s.Shown = MarketsShown(list);
  s.Refreshes = fetches && !NoticeMode() && !Refreshing();
  s.RefreshWaitMs =
      RefreshWaitMs(clock.TickCount(), FLastStartTick, FGlobal.ShowMode()->RefreshTime);
  s.AfterSuccess = list.LastGetTime != 0;
  s.ShowsPhases = !FQuotesHidden;
  s.ProbesDays = fetches && !NoticeMode() && !(FDayProbe && FDayProbe->Busy());
  if (FSettings->Bool(TSetting::HideBySchedule))
    s.HideHours = THideHours{FSettings->Int(TSetting::HideFrom), FSettings->Int(TSetting::HideTo)};
  int64_t wake = NextWakeMs(FMarket, s);
  // The fund rows' next ask, once the refresh interval allows it.
  if (const TShownRows rows = ShownRowsOf(list); rows.Funds && s.Refreshes)
    wake = std::min(wake, std::max(NextFundRefreshMs(FFundsAskedMs, rows.FundWithoutValue),
                                   s.NowMs + s.RefreshWaitMs));
  const int64_t wait = std::clamp<int64_t>(wake - s.NowMs, 0, INT_MAX);
  Timer1->start(static_cast<int>(wait));
}

void TFrmMain::WatchClockJumps() {
  if (FClockJumps) return;
  FClockJumps = CreateClockJumpWatch(this, [this] {
    // What was due by the clock may be due now, or later than the timer was armed for.
    if (FAutoHideTimer != nullptr) CheckAutoHide();
    UpdateFullScreenPoll();
    ScheduleTimer1();
    emit ClockJumped();
  });
}

bool TFrmMain::FullScreenPolled() {
  if (!FPrivacy || FFullScreenWatched || !FSettings->Bool(TSetting::HideOnFullScreen)) return false;
  // Hidden for a full-screen window: asked until it goes, whatever the markets do.
  if ((FAutoHide.Reasons() & TAutoHide::FullScreen) != 0) return true;
  // Shown: asked whatever the markets do, since a slide show or a shared screen in the
  // evening is as private as one in trading hours.
  return !FQuotesHidden;
}

void TFrmMain::UpdateFullScreenPoll() {
  if (FAutoHideTimer == nullptr) return;
  const bool polled = FullScreenPolled();
  if (polled == FAutoHideTimer->isActive()) return;
  if (polled)
    FAutoHideTimer->start();
  else
    FAutoHideTimer->stop();
}
