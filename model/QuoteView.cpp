#include "model/QuoteView.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "model/Holdings.h"
#include "model/MarketState.h"
#include "model/ShowMode.h"
#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"

namespace {

// The padding of each column's cells: before the first line, before every further line.
struct TPad {
  const char* First;
  const char* Next;
};
constexpr TPad kPads[kColumnCount] = {{" ", " "},   {" ", " "},   {" ", " "},
                                      {"  ", "  "}, {"  ", "  "}, {"  ", "  "},
                                      {"  ", "  "}, {"  ", "  "}, {"  ", "  "}};

void AddCell(TColumnTexts& t, int column, const std::string& cell) {
  std::string& s = t[static_cast<size_t>(column)];
  s += (s.empty() ? std::string(kPads[column].First)
                  : std::string(kColumnBreak) + kPads[column].Next) +
       cell + " ";
}

std::string MoneyCell(const std::optional<int64_t>& cents, bool hidden) {
  if (hidden) return kMaskedMoney;
  return cents ? FormatMoney(*cents) : kNoQuoteNumber;
}

// The holding's cells of one entry (all empty without a holding).
void AddMoneyCells(TColumnTexts& t, const TRowMoney& r, bool hidden) {
  const THolding* h = r.Holding;
  AddCell(t, Col_Change, r.ChangeText.empty() ? kNoQuoteNumber : r.ChangeText);
  AddCell(t, Col_Quantity, !h ? "" : hidden ? kMaskedMoney : FormatQuantity(h->Quantity));
  AddCell(t, Col_TodayGain, h ? MoneyCell(r.TodayGain, hidden) : "");
  AddCell(t, Col_TotalGain, h && h->Cost ? MoneyCell(r.TotalGain, hidden) : "");
  AddCell(t, Col_GainRate,
          h && h->Cost && *h->Cost > 0 ? (r.Rate ? FormatRate(*r.Rate) : kNoQuoteNumber) : "");
}

std::vector<TCurrencyTotal> TotalsOf(const TShowStockList& list, const TMoneyView& money) {
  if (!money.TotalLines || money.Holdings == nullptr) return {};
  return money.Holdings->Totals(list);
}

void AddTotalLines(TColumnTexts& t, const TShowStockList& list, const TMoneyView& money) {
  for (const TCurrencyTotal& total : TotalsOf(list, money)) {
    for (int c = 0; c < Col_Count; ++c) {
      std::string cell;
      if (c == money.TotalLabelColumn)
        cell = std::string(kTotalLabel) + " " + CurrencyCode(total.Currency);
      else if (c == Col_TodayGain)
        cell = MoneyCell(total.TodayGain, money.Hidden);
      else if (c == Col_TotalGain)
        cell = MoneyCell(total.TotalGain, money.Hidden);
      AddCell(t, c, cell);
    }
  }
}

const THolding* HoldingOf(const TStockInfo& item, const TMoneyView& money) {
  return money.Holdings != nullptr ? money.Holdings->Find(item.StockNum) : nullptr;
}

}  // namespace

const TColumnTexts& ColumnHeaders() {
  static const TColumnTexts headers = {" 代码 ",      " 名称 ",      " 当前价 ",
                                       "  涨跌幅 ",   "  涨跌额 ",   "  持仓 ",
                                       "  今日盈亏 ", "  持仓盈亏 ", "  收益率 "};
  return headers;
}

bool ColumnShown(const TShowMode& m, TQuoteColumn column) {
  switch (column) {
    case Col_Code:
      return m.ShowCode == 1;
    case Col_Name:
      return m.ShowName == 1;
    case Col_Price:
      return m.ShowPrice == 1;
    case Col_ZF:
      return m.ShowZF == 1;
    case Col_Change:
      return m.ShowChange == 1;
    case Col_Quantity:
      return m.ShowQuantity == 1;
    case Col_TodayGain:
      return m.ShowTodayGain == 1;
    case Col_TotalGain:
      return m.ShowTotalGain == 1;
    case Col_GainRate:
      return m.ShowGainRate == 1;
    case Col_Count:
      break;
  }
  return false;
}

TMoneyView MoneyViewOf(const TShowMode& mode, const THoldings* holdings,
                       const TShowStockList& list) {
  TMoneyView v;
  v.Holdings = holdings;
  v.Hidden = mode.HideMoney == 1;
  v.TotalLines = holdings != nullptr && holdings->AnyShown(list) &&
                 (ColumnShown(mode, Col_TodayGain) || ColumnShown(mode, Col_TotalGain));
  for (TQuoteColumn c : {Col_Code, Col_Name, Col_Price}) {
    if (!ColumnShown(mode, c)) continue;
    v.TotalLabelColumn = c;
    break;
  }
  return v;
}

// The name cell of an entry: its alias or name, or only its alias when names are hidden.
std::string ShownName(const TStockInfo& item, const TMoneyView& money) {
  return money.NamesHidden && item.StockCustomName.empty() ? std::string() : item.DisplayName();
}

TColumnTexts ComposeColumnTexts(const TShowStockList& list, bool showHead,
                                const TMoneyView& money) {
  TColumnTexts t;
  if (showHead) t = ColumnHeaders();
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item) || !item->GetResult) continue;
    AddCell(t, Col_Code, item->RealStock6Num());
    AddCell(t, Col_Name, ShownName(*item, money) + (item->AlertFiredToday ? kAlertMark : ""));
    AddCell(t, Col_Price, item->CurPrice);
    AddCell(t, Col_ZF, ChangePercentText(item->CurOver));
    AddMoneyCells(t, ComputeRowMoney(*item, HoldingOf(*item, money)), money.Hidden);
  }
  AddTotalLines(t, list, money);
  return t;
}

TColumnTexts ComposeWaitingTexts(const TShowStockList& list, bool showHead,
                                 const TMoneyView& money) {
  TColumnTexts t;
  if (showHead) t = ColumnHeaders();
  int shown = 0;
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item)) continue;
    if (shown++ == MaxShowStockCount) break;
    AddCell(t, Col_Code, item->RealStock6Num());
    AddCell(t, Col_Name, ShownName(*item, money));
    AddCell(t, Col_Price, item->GetResult ? item->CurPrice : kNoQuoteNumber);
    AddCell(t, Col_ZF, item->GetResult ? ChangePercentText(item->CurOver) : kNoQuoteNumber);
    AddMoneyCells(t, ComputeRowMoney(*item, HoldingOf(*item, money)), money.Hidden);
  }
  AddTotalLines(t, list, money);
  return t;
}

std::string ChangePercentText(const std::string& change) {
  return change + "%";
}

int ChangeSign(const std::string& change) {
  if (change.find_first_of("123456789") == std::string::npos) return 0;
  return change.find('-') != std::string::npos ? -1 : 1;
}

uint32_t UpDownColorFor(int choice, const std::string& change) {
  if (choice != UpDown_RedUp && choice != UpDown_GreenUp) return 0;
  const int sign = ChangeSign(change);
  if (sign == 0) return 0;
  return (sign > 0) == (choice == UpDown_RedUp) ? kUpDownRed : kUpDownGreen;
}

namespace {

// The relative luminance of a colour: each sRGB channel linearised, then weighted (WCAG 2).
double RelativeLuminance(uint32_t rgb) {
  auto linear = [](uint32_t channel) {
    const double c = static_cast<double>(channel & 0xFF) / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb >> 16) + 0.7152 * linear(rgb >> 8) + 0.0722 * linear(rgb);
}

// color * weight + background * (1 - weight), per channel, as a painter draws a colour of
// that opacity.
uint32_t Blend(uint32_t color, uint32_t background, double weight) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double c = static_cast<double>((color >> shift) & 0xFF);
    const double b = static_cast<double>((background >> shift) & 0xFF);
    out |= static_cast<uint32_t>(std::lround(b + (c - b) * weight)) << shift;
  }
  return out;
}

}  // namespace

double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

uint32_t LegibleColor(uint32_t color, uint32_t background) {
  color &= 0xFFFFFF;
  background &= 0xFFFFFF;
  if (ContrastRatio(color, background) >= kMinDimContrast) return color;
  // Too faint (red on a dark background): toward black or white, whichever stands out more,
  // as little as reaches the contrast.
  const uint32_t away = ContrastRatio(0x000000, background) > ContrastRatio(0xFFFFFF, background)
                            ? 0x000000
                            : 0xFFFFFF;
  constexpr int kSteps = 100;
  for (int step = 1; step <= kSteps; ++step) {
    const uint32_t moved = Blend(away, color, static_cast<double>(step) / kSteps);
    if (ContrastRatio(moved, background) >= kMinDimContrast) return moved;
  }
  return away;
}

uint32_t DimmedColor(uint32_t color, uint32_t background) {
  color &= 0xFFFFFF;
  background &= 0xFFFFFF;
  constexpr int kSteps = 100;
  if (ContrastRatio(color, background) < kMinDimContrast) return LegibleColor(color, background);
  // The least weight of the colour, from the full fade up, that keeps the contrast; the
  // luminance need not change monotonically along the blend, so each step is measured.
  for (int step = 0; step < kSteps; ++step) {
    const double weight = (1.0 - kDimFade) + kDimFade * step / kSteps;
    const uint32_t dimmed = Blend(color, background, weight);
    if (ContrastRatio(dimmed, background) >= kMinDimContrast) return dimmed;
  }
  return color;
}

std::vector<uint32_t> ComposeRowColors(const TShowStockList& list, bool showHead, int choice) {
  std::vector<uint32_t> colors;
  if (choice != UpDown_RedUp && choice != UpDown_GreenUp) return colors;
  if (showHead) colors.push_back(0);
  for (const auto& item : list.StockList)
    if (list.Shows(*item) && item->GetResult)
      colors.push_back(UpDownColorFor(choice, item->CurOver));
  return colors;
}

TColumnColors ComposeColumnColors(const TShowStockList& list, bool showHead, int choice,
                                  const TMoneyView& money) {
  TColumnColors colors;
  if (choice != UpDown_RedUp && choice != UpDown_GreenUp) return colors;
  auto line = [&](uint32_t change, uint32_t today, uint32_t total, uint32_t rate) {
    for (int c = 0; c < Col_Count; ++c) {
      uint32_t color = 0;
      if (c == Col_Price || c == Col_ZF || c == Col_Change) color = change;
      if (c == Col_TodayGain) color = today;
      if (c == Col_TotalGain) color = total;
      if (c == Col_GainRate) color = rate;
      colors[static_cast<size_t>(c)].push_back(color);
    }
  };
  // The colour of a money figure by its sign; none while money is hidden, so that a masked
  // "****" tells nothing of its sign, nor for a figure that overflowed (it has no sign).
  auto byMoney = [&](const std::optional<int64_t>& v) -> uint32_t {
    if (!v || money.Hidden || IsOverflowFigure(v)) return 0;
    return UpDownColorFor(choice, std::to_string(*v));
  };
  if (showHead) line(0, 0, 0, 0);
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item) || !item->GetResult) continue;
    const TRowMoney r = ComputeRowMoney(*item, HoldingOf(*item, money));
    // The rate is shown also while money is hidden, and coloured by its own sign.
    const uint32_t rate =
        r.Rate && !IsOverflowFigure(r.Rate) ? UpDownColorFor(choice, std::to_string(*r.Rate)) : 0;
    const uint32_t total = byMoney(r.TotalGain);
    line(UpDownColorFor(choice, item->CurOver), byMoney(r.TodayGain), total,
         money.Hidden ? rate : total);
  }
  for (const TCurrencyTotal& total : TotalsOf(list, money)) {
    const uint32_t t = byMoney(total.TotalGain);
    line(0, byMoney(total.TodayGain), t, t);
  }
  // A column without a coloured line (code, name, quantity) has no list, as a label wants.
  for (auto& column : colors)
    if (std::all_of(column.begin(), column.end(), [](uint32_t c) { return c == 0; }))
      column.clear();
  return colors;
}

bool RefreshIntervalPassed(bool noticeMode, uint32_t nowTick, uint32_t lastStartTick,
                           int refreshTime) {
  if (noticeMode) return false;
  const uint32_t elapsed = nowTick - lastStartTick;  // wraps like the tick count
  const uint32_t interval = static_cast<uint32_t>(std::max(refreshTime, 1)) * 1000u;
  return elapsed >= interval - kRefreshTickMs / 2;
}

bool ShouldRefresh(bool noticeMode, uint32_t nowTick, uint32_t lastGetTime, int refreshTime,
                   const TLocalTime& now, bool closedDay) {
  return RefreshIntervalPassed(noticeMode, nowTick, lastGetTime, refreshTime) && !closedDay &&
         InRefreshHours(MarketHoursOn(TMarket::AShare), now.Hour * 100 + now.Min, lastGetTime != 0);
}

std::vector<bool> ComposeDimmedRows(const TShowStockList& list, bool showHead, bool haveQuotes,
                                    const TMarketFlags& open, const TMoneyView& money) {
  std::vector<bool> dimmed;
  if (showHead) dimmed.push_back(std::find(open.begin(), open.end(), true) == open.end());
  int shown = 0;
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item) || (haveQuotes && !item->GetResult)) continue;
    if (!haveQuotes && shown++ == MaxShowStockCount) break;
    dimmed.push_back(!open[static_cast<size_t>(MarketOfStockNum(item->StockNum))] ||
                     (item->GetResult && item->Stale));
  }
  // A currency belongs to one market (Holdings.h): its total is dimmed with that market, and
  // while a held row of it shows a kept quote.
  for (const TCurrencyTotal& total : TotalsOf(list, money))
    dimmed.push_back(!open[static_cast<size_t>(MarketOfCurrency(total.Currency))] ||
                     money.Holdings->AnyStale(list, total.Currency));
  return dimmed;
}

std::string RefreshFailureText(const TShowStockList& list) {
  if (list.LastErrorCode == E_None) return "";
  const std::string text = list.LastError();
  const std::string& detail = list.LastErrorDetail();
  if (list.LastErrorCode != E_Net || detail.empty() || detail == text) return text;
  return text + "：" + detail;
}

std::string StockNumOnLine(const TShowStockList& list, bool showHead, bool haveQuotes, int line) {
  if (showHead) --line;
  if (line < 0) return "";
  int shown = 0;
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item) || (haveQuotes && !item->GetResult)) continue;
    if (!haveQuotes && shown == MaxShowStockCount) break;
    if (shown++ == line) return item->StockNum;
  }
  return "";
}

bool AnyQuoteShown(const TShowStockList& list) {
  return std::any_of(list.StockList.begin(), list.StockList.end(),
                     [&](const auto& item) { return list.Shows(*item) && item->GetResult; });
}

TMarketFlags MarketsShown(const TShowStockList& list) {
  TMarketFlags shown{};
  int count = 0;
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item)) continue;
    if (count++ == MaxShowStockCount) break;
    shown[static_cast<size_t>(MarketOfStockNum(item->StockNum))] = true;
  }
  return shown;
}

bool IsDefaultWatchList(const TShowStockList& list) {
  return list.StockList.size() == 2 && list.StockList[0]->RealStock6Num() == "000001" &&
         list.StockList[1]->RealStock6Num() == "399001";
}

int ClampToWorkArea(int pos, int areaStart, int areaSize, int windowSize) {
  int p = std::min(pos, areaStart + areaSize - windowSize);
  return std::max(p, areaStart + 10);
}
