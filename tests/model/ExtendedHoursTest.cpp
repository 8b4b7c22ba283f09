// US pre-market and after-hours quotes (model/ExtendedHours.h): the sessions on New York's clock
// across both daylight-saving switches, which rows are due for a fetch and how often, and the
// texts of the price column's tooltips.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "model/ExtendedHours.h"
#include "model/QuoteRow.h"
#include "quotes/StockInfo.h"
#include "rt/MarketTime.h"

namespace {

namespace chr = std::chrono;

int64_t UtcMs(int y, unsigned m, unsigned d, int hour, int min) {
  const chr::sys_days day{chr::year(y) / chr::month(m) / chr::day(d)};
  return (static_cast<int64_t>(day.time_since_epoch().count()) * 86400 + int64_t{hour} * 3600 +
          int64_t{min} * 60) *
         1000;
}

TMinuteLine LineWith(TExtendedSession session, double last) {
  TMinuteLine line;
  line.Ok = true;
  line.Points = {{930, 10}};
  line.Extended = TExtendedQuote{session, last, "-1.00", "-0.29", "2026-10-28 04:13:52"};
  return line;
}

// The sessions follow New York's clock, not UTC: the same UTC hour is pre-market on one side
// of a switch and not on the other.
TEST(ExtendedHours, SessionsOnNewYorksClockAcrossDaylightSaving) {
  using S = TExtendedSession;
  const struct {
    const char* what;
    int64_t at;
    S session;
  } cases[] = {
      // Friday 2026-03-06, EST (UTC-5).
      {"EST 03:59", UtcMs(2026, 3, 6, 8, 59), S::None},
      {"EST 04:00", UtcMs(2026, 3, 6, 9, 0), S::PreMarket},
      {"EST 09:29", UtcMs(2026, 3, 6, 14, 29), S::PreMarket},
      {"EST 09:30", UtcMs(2026, 3, 6, 14, 30), S::None},
      {"EST 15:59", UtcMs(2026, 3, 6, 20, 59), S::None},
      {"EST 16:00", UtcMs(2026, 3, 6, 21, 0), S::AfterHours},
      {"EST 19:59", UtcMs(2026, 3, 7, 0, 59), S::AfterHours},
      {"EST 20:00", UtcMs(2026, 3, 7, 1, 0), S::None},
      {"Saturday", UtcMs(2026, 3, 7, 15, 0), S::None},
      // Monday 2026-03-09, EDT (UTC-4) since Sunday 02:00.
      {"EDT 04:00", UtcMs(2026, 3, 9, 8, 0), S::PreMarket},
      {"EDT 09:30", UtcMs(2026, 3, 9, 13, 30), S::None},
      {"EDT 16:00", UtcMs(2026, 3, 9, 20, 0), S::AfterHours},
      {"EDT 20:00", UtcMs(2026, 3, 10, 0, 0), S::None},
      // Monday 2026-11-02, EST again since Sunday: 08:30 UTC is 03:30, not 04:30.
      {"EST 03:30 after the switch", UtcMs(2026, 11, 2, 8, 30), S::None},
      {"EST 04:00 after the switch", UtcMs(2026, 11, 2, 9, 0), S::PreMarket},
      {"EST 16:30 after the switch", UtcMs(2026, 11, 2, 21, 30), S::AfterHours},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UsExtendedSessionAt(MarketTime(TMarket::US, c.at), false), c.session) << c.what;
  EXPECT_EQ(UsExtendedSessionAt(MarketTime(TMarket::US, UtcMs(2026, 3, 9, 8, 0)), true), S::None)
      << "a listed closure has no extended sessions";
}

TEST(ExtendedHours, QuoteTextOfThePublishedCapture) {
  const TExtendedQuote pre{TExtendedSession::PreMarket, 346.10, "-1.00", "-0.29",
                           "2026-10-28 04:13:52"};
  EXPECT_EQ(ExtendedQuoteText(pre), "盘前 346.10 -1.00 -0.29% (美东 04:13)");
  const TExtendedQuote after{TExtendedSession::AfterHours, 9.5, "", "", ""};
  EXPECT_EQ(ExtendedQuoteText(after), "盘后 9.500");
}

class ExtendedQuotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Shown: AAPL (with its record's code), BRK.B, an index, one without a Tencent quote, an
    // A-share; not shown: MSFT.
    const struct {
      const char* num;
      const char* quoteCode;
      bool visible;
    } rows[] = {{"sh600519", "600519", true}, {"usAAPL", "AAPL.OQ", true},
                {"usINX", ".INX", true},      {"usTSLA", "", true},
                {"usMSFT", "MSFT.OQ", false}, {"usBRK.B", "BRK.B.N", true}};
    for (const auto& r : rows) {
      auto e = std::make_unique<TStockInfo>();
      e->StockNum = r.num;
      e->QuoteCode = r.quoteCode;
      e->bVisible = r.visible;
      e->GetResult = true;
      List.StockList.push_back(std::move(e));
    }
  }
  TShowStockList List;
  TExtendedQuotes Quotes;
};

// One row after the other, each again only a minute after its fetch (across the tick count's
// wrap), none outside the sessions.
TEST_F(ExtendedQuotesTest, RowsAreDueOnceAMinuteAndOnlyInTheSessions) {
  using S = TExtendedSession;
  const uint32_t t0 = 0xFFFFFFFFu - 5000;
  EXPECT_EQ(Quotes.NextDue(List, S::None, t0), "");
  EXPECT_EQ(Quotes.NextDue(List, S::PreMarket, t0), "usAAPL");
  Quotes.Put("usAAPL", LineWith(S::PreMarket, 346.10), t0);
  EXPECT_EQ(Quotes.NextDue(List, S::PreMarket, t0 + 1000), "usBRK.B")
      << "the index, the row without a record code and the hidden row are skipped";
  TMinuteLine failed;
  Quotes.Put("usBRK.B", failed, t0 + 1000);
  EXPECT_EQ(Quotes.NextDue(List, S::AfterHours, t0 + 59999), "") << "a failure also waits";
  EXPECT_EQ(Quotes.NextDue(List, S::AfterHours, t0 + TExtendedQuotes::MinFetchGapMs), "usAAPL");
  EXPECT_EQ(Quotes.NextDue(List, S::None, t0 + 10 * TExtendedQuotes::MinFetchGapMs), "");
}

// A quote shows in its own session only; the tips follow the rows.
TEST_F(ExtendedQuotesTest, TipsShowTheQuotesOfTheSession) {
  using S = TExtendedSession;
  TRowOptions head;
  head.ShowHead = true;
  auto tips = [&](S session) {
    return ExtendedTipsOf(BuildQuoteRows(List, head).Rows, Quotes, session);
  };
  EXPECT_TRUE(tips(S::PreMarket).empty());
  Quotes.Put("usAAPL", LineWith(S::PreMarket, 346.10), 0);
  ASSERT_NE(Quotes.Shown("usAAPL", S::PreMarket), nullptr);
  EXPECT_EQ(Quotes.Shown("usAAPL", S::AfterHours), nullptr) << "a pre-market quote after 16:00";
  EXPECT_EQ(Quotes.Shown("usAAPL", S::None), nullptr);
  List.StockList[2]->GetResult = false;  // the index has no line of its own now
  EXPECT_EQ(tips(S::PreMarket),
            (std::vector<std::string>{"", "", "盘前 346.10 -1.00 -0.29% (美东 04:13)", "", ""}));
  EXPECT_TRUE(tips(S::None).empty());
  List.StockList[1]->bVisible = false;
  Quotes.Prune(List);
  EXPECT_EQ(Quotes.Size(), 0u) << "a row no longer shown is forgotten";
}

}  // namespace
