// Closures the quote service reveals: a market whose calendar calls the day a trading day, but
// whose main index carries no quote of that day, did not trade. The check asks the service for
// the index's stamp (TCurStockAPI::QuoteDate) at most once per kProbeSpacingMin of the market's
// clock, from kFirstProbeMin after the day's first open until its last close, and stops asking
// once the day's trading is known. A closed day is asked on at the same spacing, so that a
// market that opens late (Hong Kong after a typhoon signal is lowered) is seen trading again.
// Covers the years past the shipped calendars and closures no calendar knows (a day of mourning, a
// late-announced closure).
//
//   if (check.ProbeDue(market, t, hours)) { check.ProbeSent(market, t); /* ask, then: */ }
//   check.ProbeAnswered(market, t, quoteYmd);
//   check.ClosedByQuotes(market, t);
#pragma once
#include <array>

#include "model/MarketState.h"
#include "rt/Clock.h"
#include "rt/Market.h"

class TMarketDayCheck {
 public:
  // The first probe waits this long after the open, which leaves room for a service that
  // delays the market's quotes (Tencent's US quotes come up to 15 minutes late).
  static constexpr int kFirstProbeMin = 30;
  static constexpr int kProbeSpacingMin = 15;

  // Whether the market's index is due to be asked at its own time t of a day its calendar
  // calls a trading day (the caller asks only then), whose sessions are hours.
  bool ProbeDue(TMarket market, const TLocalTime& t, const TMarketHours& hours) const;
  // A probe was sent at t.
  void ProbeSent(TMarket market, const TLocalTime& t);
  // Its answer at t: quoteYmd is the date of the index's latest quote (yyyymmdd), 0 when none
  // could be had (asked again after the spacing). A date before t's day closes the market for
  // that day unless a later probe shows that day's date (or a later one: the clocks disagree),
  // which shows it trades.
  void ProbeAnswered(TMarket market, const TLocalTime& t, int quoteYmd);
  // Whether the service showed that the market does not trade on t's day.
  bool ClosedByQuotes(TMarket market, const TLocalTime& t) const;

 private:
  struct TDay {
    int Ymd = 0;            // the market's date these facts are of
    bool Traded = false;    // the service stamped a quote of that day
    bool Closed = false;    // its latest stamp is of an earlier day
    int LastProbeMin = -1;  // minutes since midnight of the last probe; -1: none yet
  };
  static int Ymd(const TLocalTime& t) { return t.Year * 10000 + t.Month * 100 + t.Day; }
  // The market's facts for t's day (those of an earlier day are forgotten).
  TDay& Day(TMarket market, const TLocalTime& t);
  const TDay* DayOf(TMarket market, const TLocalTime& t) const;

  std::array<TDay, kMarketCount> FDays{};
};
