// The ticker's work each second while it shows: the rows of ten shown entries with holdings,
// its items from them and their pages (the widths as the view measures them).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "model/Holdings.h"
#include "model/QuoteRow.h"
#include "model/Ticker.h"
#include "quotes/StockInfo.h"

namespace {

void BM_TickerItemsAndPages(benchmark::State& state) {
  TShowStockList list;
  THoldings holdings;
  for (int i = 0; i < 10; ++i) {
    auto s = std::make_unique<TStockInfo>();
    s->StockNum = "sh60051" + std::to_string(i);
    s->StockName = "贵州茅台";
    s->bVisible = true;
    s->GetResult = true;
    s->CurPrice = "1342.25";
    s->CurOver = i % 2 ? "-0.14" : "0.52";
    s->CurChange = "-1.84";
    holdings.Assign(s->StockNum, THolding{1000000, 13000000});
    list.StockList.push_back(std::move(s));
  }
  TRowOptions o;
  o.UpDownChoice = UpDown_RedUp;
  o.Money.Holdings = &holdings;
  o.Money.TotalLines = true;
  for (auto _ : state) {
    const std::vector<TTickerItem> items = TickerItemsOf(BuildQuoteRows(list, o).Rows);
    std::vector<int> widths;
    for (const TTickerItem& item : items)
      widths.push_back(static_cast<int>(item.Parts.size()) * 60);
    benchmark::DoNotOptimize(FitTickerPages(widths, 10, 400));
  }
}
BENCHMARK(BM_TickerItemsAndPages);

}  // namespace
