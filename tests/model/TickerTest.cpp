// The one-line ticker without the window: its items from the window's rows (names, aliases or
// codes, colours, the day's totals, dimming), how many fit a width, and the rotation on a manual
// tick count (order, timing, a pause while hovered, a late timer, the tick count wrapping).
#include "model/Ticker.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Holdings.h"
#include "model/QuoteRow.h"
#include "model/QuoteView.h"
#include "quotes/StockInfo.h"
#include "tests/support/TestClock.h"

namespace {

void Add(TShowStockList& list, const std::string& num, const std::string& name,
         const std::string& price, const std::string& zf, bool result = true) {
  auto s = std::make_unique<TStockInfo>();
  s->StockNum = num;
  s->StockName = name;
  s->bVisible = true;
  s->GetResult = result;
  s->CurPrice = price;
  s->CurOver = zf;
  list.StockList.push_back(std::move(s));
}

std::vector<std::string> Texts(const TTickerItem& item) {
  std::vector<std::string> out;
  for (const TTickerPart& p : item.Parts) out.push_back(p.Text);
  return out;
}

class TickerItems : public ::testing::Test {
 protected:
  void SetUp() override {
    Add(List, "sh600519", "贵州茅台", "1342.25", "-0.14");
    List.StockList.back()->CurChange = "-1.84";
    Add(List, "hk00700", "腾讯控股", "388.600", "0.83");
    List.StockList.back()->CurChange = "3.200";
    Add(List, "usAAPL", "Apple", "--", "--", false);           // no quote: left out
    Holdings.Assign("sh600519", THolding{1000000, 13000000});  // 100 at 1300
  }
  TShowStockList List;
  THoldings Holdings;
};

}  // namespace

TEST_F(TickerItems, TheEntryRowsThenTheTotalsInTheirColours) {
  TRowOptions o;
  o.ShowHead = true;  // left out of the ticker
  o.UpDownChoice = UpDown_RedUp;
  o.Money.Holdings = &Holdings;
  o.Money.TotalLines = true;
  List.StockList[1]->StockCustomName = "鹅厂";
  List.StockList[1]->AlertFiredToday = true;
  std::vector<TTickerItem> items = TickerItemsOf(BuildQuoteRows(List, o).Rows);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Key, "sh600519");
  EXPECT_EQ(Texts(items[0]), (std::vector<std::string>{"贵州茅台", "1342.25", "-0.14%"}));
  EXPECT_EQ(items[0].Parts[0].Color, 0u);
  EXPECT_EQ(items[0].Parts[1].Color, kUpDownGreen);
  EXPECT_EQ(items[0].Parts[2].Color, kUpDownGreen);
  EXPECT_EQ(Texts(items[1]), (std::vector<std::string>{"鹅厂\u2691", "388.600", "0.83%"}));
  EXPECT_EQ(items[1].Parts[2].Color, kUpDownRed);
  // 100 shares x -1.84.
  EXPECT_EQ(items[2].Key, "total CNY");
  EXPECT_EQ(Texts(items[2]), (std::vector<std::string>{"今日 CNY", "-184.00"}));
  EXPECT_EQ(items[2].Parts[1].Color, kUpDownGreen);

  // Rows without totals, and a choice that colours nothing: no total, no colour.
  o.Money.TotalLines = false;
  o.UpDownChoice = UpDown_None;
  items = TickerItemsOf(BuildQuoteRows(List, o).Rows);
  ASSERT_EQ(items.size(), 2u);
  for (const TTickerItem& item : items)
    for (const TTickerPart& p : item.Parts) EXPECT_EQ(p.Color, 0u) << p.Text;
}

// Codes without names: the name cell holds only the aliases; the ticker shows the code in
// place of an empty one (with the alert mark after it).
TEST_F(TickerItems, NamesHiddenShowTheAliasOrTheCode) {
  TRowOptions o;
  o.Money.NamesHidden = true;
  List.StockList[1]->StockCustomName = "鹅厂";
  List.StockList[0]->AlertFiredToday = true;
  const std::vector<TTickerItem> items = TickerItemsOf(BuildQuoteRows(List, o).Rows);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Parts[0].Text, "600519\u2691");
  EXPECT_EQ(items[1].Parts[0].Text, "鹅厂");
}

TEST_F(TickerItems, ClosedMarketsAndKeptQuotesAreDimmed) {
  TRowOptions o;
  o.Money.Holdings = &Holdings;
  o.Money.TotalLines = true;
  o.Open = TMarketFlags{};
  o.Open[static_cast<size_t>(TMarket::HongKong)] = true;
  std::vector<TTickerItem> items = TickerItemsOf(BuildQuoteRows(List, o).Rows);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].Dimmed);   // Shanghai closed
  EXPECT_FALSE(items[1].Dimmed);  // Hong Kong open
  EXPECT_TRUE(items[2].Dimmed);   // the CNY total with its market
  List.StockList[1]->Stale = true;
  o.Open = kAllMarkets;
  items = TickerItemsOf(BuildQuoteRows(List, o).Rows);
  EXPECT_FALSE(items[0].Dimmed);
  EXPECT_TRUE(items[1].Dimmed);
}

TEST(TickerFit, AsManyWholeItemsAsFitTheWidth) {
  using P = TTickerPage;
  struct TCase {
    std::vector<int> Widths;
    int MaxWidth;
    std::vector<TTickerPage> Pages;
  };
  const TCase cases[] = {
      // One at a time.
      {{100, 80, 120}, 0, {P{0, 1, 100}, P{1, 1, 80}, P{2, 1, 120}}},
      // 100 + 10 + 80 = 190 fits 200; 120 more does not.
      {{100, 80, 120}, 200, {P{0, 2, 190}, P{2, 1, 120}}},
      // Exactly the width fits.
      {{100, 90, 100}, 200, {P{0, 2, 200}, P{2, 1, 100}}},
      // Everything on one page: the rotation does not run.
      {{50, 50, 50}, 1000, {P{0, 3, 170}}},
      // An item wider than the width stands alone.
      {{300, 50, 50}, 200, {P{0, 1, 300}, P{1, 2, 110}}},
      {{50, 300, 50}, 200, {P{0, 1, 50}, P{1, 1, 300}, P{2, 1, 50}}},
      {{}, 200, {}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(FitTickerPages(c.Widths, 10, c.MaxWidth), c.Pages) << "width " << c.MaxWidth;
  const std::vector<TTickerPage> pages = FitTickerPages({100, 80, 120}, 10, 200);
  EXPECT_EQ(PageOfItem(pages, 1), 0u);
  EXPECT_EQ(PageOfItem(pages, 2), 1u);
  EXPECT_EQ(PageOfItem(pages, 9), 0u);
}

// The order 0, 1, 2, 0, ... every 3 s of the process clock's ticks (a manual clock).
TEST(TickerRotation, TurnsInOrderOnTheInterval) {
  TManualClock clock;
  clock.Ticks = 1'000'000;
  TTickerRotation r(3000);
  r.SetPages(3, 0);
  r.Restart(clock.Ticks);
  ASSERT_TRUE(r.Running());
  EXPECT_EQ(r.DueIn(clock.Ticks), 3000u);
  std::vector<size_t> shown;
  for (int ms = 0; ms <= 12000; ms += 500) {
    clock.Ticks = 1'000'000 + static_cast<uint32_t>(ms);
    if (r.Tick(clock.Ticks)) shown.push_back(r.Page());
  }
  EXPECT_EQ(shown, (std::vector<size_t>{1, 2, 0, 1}));  // at 3, 6, 9 and 12 s
  // A timer that fires a few milliseconds early still turns, and the cadence holds.
  clock.Ticks = 1'000'000 + 15'000 - 5;
  EXPECT_TRUE(r.Tick(clock.Ticks));
  EXPECT_EQ(r.DueIn(clock.Ticks), 3005u);
  // Too early is not a turn.
  EXPECT_FALSE(r.Tick(clock.Ticks + 1000));
}

TEST(TickerRotation, AHoverPausesAndTheLeaveGivesAWholeInterval) {
  TTickerRotation r(3000);
  r.SetPages(2, 0);
  r.Restart(0);
  r.SetPaused(true, 2500);
  EXPECT_FALSE(r.Running());
  EXPECT_FALSE(r.DueIn(2500).has_value());
  EXPECT_FALSE(r.Tick(10000));
  EXPECT_EQ(r.Page(), 0u);
  r.SetPaused(false, 10000);
  EXPECT_EQ(r.DueIn(10000), 3000u);
  EXPECT_FALSE(r.Tick(12000));
  EXPECT_TRUE(r.Tick(13000));
  EXPECT_EQ(r.Page(), 1u);
}

TEST(TickerRotation, OnePageDoesNotRunAndFewerPagesKeepAValidPage) {
  TTickerRotation r(3000);
  r.SetPages(1, 0);
  r.Restart(0);
  EXPECT_FALSE(r.Running());
  EXPECT_FALSE(r.Tick(3000));
  r.SetPages(0, 0);
  EXPECT_FALSE(r.DueIn(0).has_value());
  r.SetPages(4, 3);
  EXPECT_EQ(r.Page(), 3u);
  r.SetPages(2, 3);  // the shown page is gone: the first
  EXPECT_EQ(r.Page(), 0u);
}

TEST(TickerRotation, ALateTimerTurnsOnePageAndCountsAnew) {
  TTickerRotation r(3000);
  r.SetPages(4, 0);
  r.Restart(0);
  // The machine slept for a minute: one turn, not twenty.
  EXPECT_TRUE(r.Tick(60000));
  EXPECT_EQ(r.Page(), 1u);
  EXPECT_EQ(r.DueIn(60000), 3000u);
  // A little late keeps the cadence: due at 66000, not at 66400.
  EXPECT_TRUE(r.Tick(63400));
  EXPECT_EQ(r.DueIn(63400), 2600u);
}

TEST(TickerRotation, TheTickCountWraps) {
  TTickerRotation r(3000);
  r.SetPages(2, 0);
  r.Restart(0xFFFFF800u);  // 2048 ms before the count wraps
  EXPECT_FALSE(r.Tick(0xFFFFFF00u));
  EXPECT_EQ(r.DueIn(0xFFFFFF00u), 3000u - 1792u);
  EXPECT_FALSE(r.Tick(0x00000100u));  // 2304 ms after the start
  EXPECT_TRUE(r.Tick(0x00000400u));   // 3072 ms
  EXPECT_EQ(r.Page(), 1u);
}
