#include "model/Ticker.h"

#include <algorithm>

#include "model/Holdings.h"
#include "model/QuoteRow.h"
#include "model/QuoteView.h"

std::vector<TTickerItem> TickerItemsOf(const std::vector<TQuoteRow>& rows) {
  std::vector<TTickerItem> items;
  for (const TQuoteRow& row : rows) {
    auto cell = [&row](TQuoteColumn c) -> const TQuoteCell& {
      return row.Cells[static_cast<size_t>(c)];
    };
    TTickerItem item;
    item.Dimmed = row.Dimmed;
    if (row.Kind == TRowKind::Entry) {
      // Without names the ticker still tells the entries apart: by the alias, else the code.
      const std::string& name = cell(Col_Name).Text;
      const bool bare = name.empty() || name == kAlertMark;
      item.Key = row.StockNum;
      item.Parts = {{bare ? cell(Col_Code).Text + name : name, 0},
                    {cell(Col_Price).Text, cell(Col_Price).Color},
                    {cell(Col_ZF).Text, cell(Col_ZF).Color}};
    } else if (row.Kind == TRowKind::Total) {
      item.Key = std::string("total ") + CurrencyCode(row.Currency);
      item.Parts = {{std::string(kTickerTotalLabel) + " " + CurrencyCode(row.Currency), 0},
                    {cell(Col_TodayGain).Text, cell(Col_TodayGain).Color}};
    } else {
      continue;
    }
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
