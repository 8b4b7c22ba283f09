#include "model/Ticker.h"

#include <algorithm>

#include "model/Holdings.h"
#include "model/QuoteView.h"
#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"

std::vector<TTickerItem> ComposeTickerItems(const TShowStockList& list, const TMoneyView& money,
                                            int choice, const TMarketFlags& open) {
  std::vector<TTickerItem> items;
  for (const auto& entry : list.StockList) {
    if (!list.Shows(*entry) || !entry->GetResult) continue;
    // Without names the ticker still tells the entries apart: by the alias, else the code.
    std::string name = entry->DisplayName();
    if (money.NamesHidden && entry->StockCustomName.empty()) name = entry->RealStock6Num();
    if (entry->AlertFiredToday) name += kAlertMark;
    const uint32_t color = UpDownColorFor(choice, entry->CurOver);
    TTickerItem item;
    item.Key = entry->StockNum;
    item.Parts = {{name, 0}, {entry->CurPrice, color}, {ChangePercentText(entry->CurOver), color}};
    item.Dimmed = !open[static_cast<size_t>(entry->Market())] || entry->Stale;
    items.push_back(std::move(item));
  }
  if (money.Holdings == nullptr || money.Hidden) return items;
  for (const TCurrencyTotal& total : money.Holdings->Totals(list)) {
    const std::optional<int64_t>& gain = total.TodayGain;
    const bool signed_ = gain && !IsOverflowFigure(gain);
    TTickerItem item;
    item.Key = std::string("total ") + CurrencyCode(total.Currency);
    item.Parts = {{std::string(kTickerTotalLabel) + " " + CurrencyCode(total.Currency), 0},
                  {gain ? FormatMoney(*gain) : kNoQuoteNumber,
                   signed_ ? UpDownColorFor(choice, std::to_string(*gain)) : 0}};
    item.Dimmed = !open[static_cast<size_t>(MarketOfCurrency(total.Currency))] ||
                  money.Holdings->AnyStale(list, total.Currency);
    items.push_back(std::move(item));
  }
  return items;
}

std::vector<TTickerPage> FitTickerPages(const std::vector<int>& widths, int gap, int maxWidth) {
  std::vector<TTickerPage> pages;
  for (size_t i = 0; i < widths.size(); ++i) {
    const int w = std::max(widths[i], 0);
    if (!pages.empty() && maxWidth > 0) {
      TTickerPage& last = pages.back();
      if (last.Width + gap + w <= maxWidth) {
        ++last.Count;
        last.Width += gap + w;
        continue;
      }
    }
    pages.push_back({i, 1, w});
  }
  return pages;
}

size_t PageOfItem(const std::vector<TTickerPage>& pages, size_t item) {
  for (size_t p = 0; p < pages.size(); ++p)
    if (item >= pages[p].First && item < pages[p].First + pages[p].Count) return p;
  return 0;
}

void TTickerRotation::SetPages(size_t count, size_t page) {
  FCount = count;
  FPage = page < count ? page : 0;
}

void TTickerRotation::SetPaused(bool paused, uint32_t nowTick) {
  if (FPaused && !paused) FShownAt = nowTick;
  FPaused = paused;
}

bool TTickerRotation::Tick(uint32_t nowTick) {
  if (!Running() || DueIn(nowTick).value_or(1) > 0) return false;
  FPage = (FPage + 1) % FCount;
  // A turn on time keeps the cadence; a late one (a busy or sleeping machine) counts anew.
  const uint32_t due = FShownAt + FInterval;
  const auto late = static_cast<int32_t>(nowTick - due);
  FShownAt = late < static_cast<int32_t>(FInterval) ? due : nowTick;
  return true;
}

std::optional<uint32_t> TTickerRotation::DueIn(uint32_t nowTick) const {
  if (!Running()) return std::nullopt;
  const uint32_t elapsed = nowTick - FShownAt;  // wraps like the tick count
  if (elapsed + kEarlyMs >= FInterval) return 0u;
  return FInterval - elapsed;
}
