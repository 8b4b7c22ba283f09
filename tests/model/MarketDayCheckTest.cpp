// Closures the quote service reveals, on a manual clock: when the markets' index is asked for
// its quote date, and what its answer makes of the day (TMarketDayCheck in TMarketState).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/MarketDayCheck.h"
#include "model/MarketState.h"
#include "rt/Clock.h"

namespace {

TLocalTime At(int day, int dow, int h, int mi) {
  return TLocalTime{2026, 3, day, h, mi, 0, 0, dow};
}

// One step at a market's own time: whether a probe is due there (and then sent), the answer
// given (-1: none), and the phase and refresh state that follow.
struct TStep {
  const char* What;
  TMarket Market;
  TLocalTime Time;
  bool Due;
  int Answer;
  TMarketPhase Phase;
};

TEST(MarketDayCheck, TheIndexDateClosesTheDayOrShowsItTrades) {
  using P = TMarketPhase;
  const TMarket A = TMarket::AShare, US = TMarket::US;
  // March 2026: Tuesday the 10th and Wednesday the 11th are trading days on every calendar,
  // Saturday the 14th is not.
  const TStep steps[] = {
      {"before the open: not asked", A, At(10, 2, 9, 10), false, -1, P::Closed},
      {"in the first half hour: not asked yet", A, At(10, 2, 9, 44), false, -1, P::Trading},
      {"half an hour after the open: asked; no answer", A, At(10, 2, 9, 45), true, 0, P::Trading},
      {"within fifteen minutes of that: not asked", A, At(10, 2, 9, 59), false, -1, P::Trading},
      {"fifteen minutes on: asked; yesterday's date", A, At(10, 2, 10, 0), true, 20260309,
       P::ClosedByQuotes},
      {"closed: within fifteen minutes not asked", A, At(10, 2, 10, 14), false, -1,
       P::ClosedByQuotes},
      {"closed: asked at the spacing, still the day before", A, At(10, 2, 10, 15), true, 20260309,
       P::ClosedByQuotes},
      {"a failed probe keeps the closure", A, At(10, 2, 13, 30), true, 0, P::ClosedByQuotes},
      {"a late opening: today's stamp, trading again", A, At(10, 2, 13, 45), true, 20260310,
       P::Trading},
      {"the next day starts afresh: today's date", A, At(11, 3, 9, 45), true, 20260311, P::Trading},
      {"a day known to trade is not asked again", A, At(11, 3, 10, 30), false, -1, P::Trading},
      {"after the close: not asked", A, At(11, 3, 15, 0), false, -1, P::Closed},
      {"a calendar's closed day: not asked", A, At(14, 6, 10, 0), false, -1, P::Closed},
      {"New York half an hour after its open; a later date counts as trading", US, At(10, 2, 10, 0),
       true, 20260311, P::Trading},
      {"New York's index of the day before", US, At(11, 3, 10, 15), true, 20260310,
       P::ClosedByQuotes},
  };
  TMarketDayCheck check;
  TMarketState state([](const std::string&) {});
  state.AttachDayCheck(&check);
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.What);
    EXPECT_EQ(state.DayProbeDue(s.Market, s.Time), s.Due);
    if (s.Due) check.ProbeSent(s.Market, s.Time);
    if (s.Answer >= 0) check.ProbeAnswered(s.Market, s.Time, s.Answer);
    EXPECT_EQ(state.Phase(s.Market, s.Time), s.Phase);
    EXPECT_EQ(
        state.RefreshDue(s.Market, s.Time, true),
        s.Phase == P::Trading || (s.Phase == P::Closed && s.Time.Hour == 15 && s.Time.Min <= 4));
  }
  // Without a check (as for --print) nothing is asked and the calendar alone decides.
  TMarketState plain([](const std::string&) {});
  EXPECT_FALSE(plain.DayProbeDue(A, At(10, 2, 10, 0)));
  EXPECT_EQ(plain.Phase(A, At(10, 2, 10, 0)), P::Trading);
}

TEST(MarketDayCheck, TooltipSaysTheClosureIsTheQuotes) {
  EXPECT_EQ(MarketStateText({{TMarket::AShare, TMarketPhase::ClosedByQuotes},
                             {TMarket::HongKong, TMarketPhase::Trading}},
                            true, TLocalTime{2026, 3, 10, 10, 0, 3, 0, 2}),
            "A股 休市（据行情时间） · 港股 交易中 · 更新于 03-10 10:00:03");
}

}  // namespace
