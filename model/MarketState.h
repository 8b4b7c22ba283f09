// The markets' state for the quote window: whether each market trades at a given time of its
// own exchange's clock, when its entries are due for a refresh, and the window's tooltip that
// says so with the time of the last successful update.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/TradingCalendar.h"
#include "rt/Clock.h"
#include "rt/Market.h"

// Where a market stands at a time of its clock: in a session, between the two sessions of a
// trading day, or closed (before the first, after the last, or all day); ClosedByQuotes: the
// calendar calls the day a trading day, but the quote service showed no trading that day
// (TMarketDayCheck).
enum class TMarketPhase { Closed = 0, Trading = 1, Lunch = 2, ClosedByQuotes = 3 };

// A trading day's sessions, as hours * 100 + minutes of the exchange's clock; a market with
// one session has Open2 = Close2 = 0.
struct TMarketHours {
  int Open1, Close1, Open2, Close2;
};
//   A-shares   09:15-11:30, 13:00-15:00 (the opening auction included)
//   Hong Kong  09:30-12:00, 13:00-16:00
//   US         09:30-16:00
// A day with an early close in the calendar ends at that time.
TMarketHours MarketHoursOn(TMarket market, int earlyCloseHm = 0);

// The phase at the time of day hm (hours * 100 + minutes) of a trading day.
TMarketPhase PhaseAt(const TMarketHours& hours, int hm);

// Whether a trading day's time hm lies where the window refreshes the market's entries: before
// any success from the first session's opening hour to the end of the last session's hour
// (A-shares 09:00-15:59), after one only within the sessions widened by four minutes each side
// (A-shares 09:11-11:34 and 12:56-15:04), so that the last trades are picked up.
bool InRefreshHours(const TMarketHours& hours, int hm, bool afterSuccess);

// The tooltip: each market present with its phase ("A股 交易中 · 港股 午休 · 美股 休市", a
// closure the quotes revealed "A股 休市（据行情时间）"),
// then " · 更新于 MM-dd hh:mm:ss" of the last successful update, or " · 尚未更新" before the
// first one. After a failed refresh (failure: what failed, RefreshFailureText) the update part
// is " · <failure> · 行情停留在 MM-dd hh:mm:ss" (the quotes shown are of that time), or
// " · <failure> · 尚未更新".
std::string MarketStateText(const std::vector<std::pair<TMarket, TMarketPhase>>& markets,
                            bool hasUpdate, const TLocalTime& lastUpdate,
                            const std::string& failure = "");

class TMarketDayCheck;

class TMarketState {
 public:
  using TLogSink = std::function<void(const std::string&)>;
  // log receives the one line per market about a date outside its calendar; empty: standard
  // error.
  explicit TMarketState(TLogSink log = {});
  // The A-shares on the given calendar (the others on their built-in ones).
  explicit TMarketState(const TTradingCalendar& ashareCalendar, TLogSink log = {});

  // A weekend or a listed closure of the market, t being the market's own time. A year the
  // calendar does not cover has no holidays; the first such date of each market is logged
  // once.
  bool IsClosedDay(TMarket market, const TLocalTime& t);
  // The phase at the market's own time t.
  TMarketPhase Phase(TMarket market, const TLocalTime& t);
  bool IsTrading(TMarket market, const TLocalTime& t) {
    return Phase(market, t) == TMarketPhase::Trading;
  }
  // Whether the market's entries are due for a refresh at its own time t (InRefreshHours on a
  // day that is not closed, by the calendar or by the quotes).
  bool RefreshDue(TMarket market, const TLocalTime& t, bool afterSuccess);

  // The tooltip's line about the shown markets whose calendar does not list the year of their
  // own date at unixMs: "2027 年节假日未收录，按行情时间判断", once per missing year; the markets
  // are named before it ("A股 2027 年…") when other shown markets are covered. Empty when every
  // shown market is covered.
  std::string CalendarGapText(const TMarketFlags& shown, int64_t unixMs) const;
  // The closures the quote service reveals (none until a check is attached, as for --print):
  // Phase says ClosedByQuotes, RefreshDue false on such a day. The check must outlive this.
  void AttachDayCheck(TMarketDayCheck* check) { FDayCheck = check; }
  // Whether the market's index is due to be asked for its quote date at its own time t: a day
  // the calendar calls a trading day, as the attached check schedules it.
  bool DayProbeDue(TMarket market, const TLocalTime& t);

  // The A-shares at the Shanghai time t (the forms of the single-market window).
  bool IsClosedDay(const TLocalTime& t) { return IsClosedDay(TMarket::AShare, t); }
  bool IsTrading(const TLocalTime& t) { return IsTrading(TMarket::AShare, t); }

 private:
  const TTradingCalendar& Calendar(TMarket market) const { return *FCalendars[Index(market)]; }
  static size_t Index(TMarket market) { return static_cast<size_t>(market); }
  TMarketHours HoursOn(TMarket market, const TLocalTime& t) const;

  std::array<const TTradingCalendar*, kMarketCount> FCalendars;
  TLogSink FLog;
  std::array<bool, kMarketCount> FEndLogged{};
  TMarketDayCheck* FDayCheck = nullptr;
};
