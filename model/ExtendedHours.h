// US pre-market and after-hours quotes beside the regular close: when New York is in one of
// the two extended sessions, which US rows are due for a new extended-hours quote (at most one
// fetch a minute per row, none in other hours), and the texts that show it, marked "盘前" or
// "盘后". The quote comes with the row's US minute line (TMinuteLine::Extended); the row's price
// stays the regular close, and alerts and gains keep using it.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "quotes/MinuteLine.h"
#include "rt/Clock.h"

class TShowStockList;
struct TQuoteRow;

// The extended session at New York's wall-clock time t: pre-market 04:00-09:30, after-hours
// 16:00-20:00, on a trading day (closedDay: a weekend or a listed closure); None otherwise.
TExtendedSession UsExtendedSessionAt(const TLocalTime& t, bool closedDay);

// "盘前" or "盘后" ("" for None).
const char* ExtendedSessionName(TExtendedSession session);

// "盘前 346.10 -1.00 -0.29% (美东 04:13)": the session, the price, the change and its percent
// against the regular close, and the time of the quote when the service gave one.
std::string ExtendedQuoteText(const TExtendedQuote& quote);

// The latest extended-hours quotes of the US rows, and which row is due for a fetch.
class TExtendedQuotes {
 public:
  static constexpr uint32_t MinFetchGapMs = 60000;

  // The stored code of the first shown US row that can be asked for (a request code from its
  // last Tencent quote) and was not fetched within MinFetchGapMs before nowTick; "" when none
  // is, or when session is None. Ages are tick-count differences, which wrap.
  std::string NextDue(const TShowStockList& list, TExtendedSession session, uint32_t nowTick) const;
  // The fetch of stockNum at nowTick brought line (whose Extended may be empty: the row's
  // quote is then forgotten).
  void Put(const std::string& stockNum, const TMinuteLine& line, uint32_t nowTick);
  // The quote of stockNum when it is of session (a pre-market quote is not shown after the
  // close), else nullptr.
  const TExtendedQuote* Shown(const std::string& stockNum, TExtendedSession session) const;
  // Drops the rows no longer in list.
  void Prune(const TShowStockList& list);
  size_t Size() const { return FRows.size(); }

 private:
  struct TRow {
    std::optional<TExtendedQuote> Quote;
    uint32_t FetchedTick = 0;
  };
  std::map<std::string, TRow> FRows;
};

// The tooltips of the rows' prices (the price column's line tips): an entry row of a US entry
// with a quote of session has ExtendedQuoteText, every other row ""; empty when none has one.
std::vector<std::string> ExtendedTipsOf(const std::vector<TQuoteRow>& rows,
                                        const TExtendedQuotes& quotes, TExtendedSession session);
