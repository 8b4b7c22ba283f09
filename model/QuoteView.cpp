/*
 * Holds the display rules as plain functions of their arguments. Colours are settled in two steps:
 * UpDownColorFor picks one from the sign of a change text, and LegibleColor or DimmedColor fits a
 * colour to a background, both measuring with ContrastRatio. AnyQuoteShown and MarketsShown get
 * their answers by building rows with BuildQuoteRows, so they follow the same filter as the
 * display.
 */
#include "model/QuoteView.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "model/Holdings.h"
#include "model/MarketState.h"
#include "model/QuoteRow.h"
#include "model/ShowMode.h"
#include "quotes/QuoteText.h"
#include "quotes/StockInfo.h"

const TColumnTexts& ColumnHeaders() {
  static const TColumnTexts headers = {"代码",   "名称",     "当前价",   "涨跌幅", "涨跌额",
                                       "持仓",   "今日盈亏", "持仓盈亏", "收益率", "盘前/盘后",
                                       "成交量", "成交额",   "换手率",   "振幅"};
  return headers;
}

// Only the value 1 counts as on. With no default label, a compiler can point out an enumerator
// that has no case.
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
    case Col_Extended:
      return m.ShowExtended == 1;
    case Col_Volume:
      return m.ShowVolume == 1;
    case Col_Amount:
      return m.ShowAmount == 1;
    case Col_Turnover:
      return m.ShowTurnover == 1;
    case Col_Amplitude:
      return m.ShowAmplitude == 1;
    case Col_Count:
      break;
  }
  return false;
}

TMoneyView MoneyViewOf(const TShowMode& mode, const THoldings* holdings) {
  TMoneyView v;
  v.Holdings = holdings;
  v.Hidden = mode.HideMoney == 1;
  v.TotalLines =
      holdings != nullptr && (ColumnShown(mode, Col_TodayGain) || ColumnShown(mode, Col_TotalGain));
  for (TQuoteColumn c : {Col_Code, Col_Name, Col_Price}) {
    if (!ColumnShown(mode, c)) continue;
    v.TotalLabelColumn = c;
    break;
  }
  return v;
}

std::string ChangePercentText(const std::string& change) {
  return change + "%";
}

int ChangeSign(const std::string& change) {
  // A digit above 0 is looked for first, so "-0.00" is no change in spite of its minus sign.
  if (change.find_first_of("123456789") == std::string::npos) return 0;
  return change.find('-') != std::string::npos ? -1 : 1;
}

uint32_t UpDownColorFor(int choice, const std::string& change) {
  if (choice != UpDown_RedUp && choice != UpDown_GreenUp) return 0;
  const int sign = ChangeSign(change);
  if (sign == 0) return 0;
  // Red is right when both sides agree: a rise with red for up (true, true) or a fall with green
  // for up (false, false).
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
    // Here away is the colour being blended in, so the weight is its share, 1% more at each step.
    // The loop does find a result: contrast to black times contrast to white is 21, so the better
    // of them is at least 4.58, above kMinDimContrast.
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
    // Runs from 0.45 at step 0 through 0.725 at step 50 to just under 1. If no step passes, the
    // colour itself is returned, which met the contrast above.
    const double weight = (1.0 - kDimFade) + kDimFade * step / kSteps;
    const uint32_t dimmed = Blend(color, background, weight);
    if (ContrastRatio(dimmed, background) >= kMinDimContrast) return dimmed;
  }
  return color;
}

bool RefreshIntervalPassed(bool noticeMode, uint32_t nowTick, uint32_t lastStartTick,
                           int refreshTime) {
  if (noticeMode) return false;
  const uint32_t elapsed = nowTick - lastStartTick;  // wraps like the tick count
  const uint32_t interval = static_cast<uint32_t>(std::max(refreshTime, 1)) * 1000u;
  // With refreshTime 3 the limit is 3000 - 500 = 2500 ms, so a tick at 2990 refreshes and one at
  // 1990 does not. A setting of 0 or less counts as 1, which gives 500 ms.
  return elapsed >= interval - kRefreshTickMs / 2;
}

std::string RefreshFailureText(const TShowStockList& list) {
  if (list.LastErrorCode == E_None) return "";
  const std::string text = list.LastError();
  const std::string& detail = list.LastErrorDetail();
  if (list.LastErrorCode != E_Net || detail.empty() || detail == text) return text;
  return text + "：" + detail;
}

bool AnyQuoteShown(const TShowStockList& list) {
  // The default options give no header, no total rows and no entry without a quote, so a single
  // row is enough to prove a quote.
  return !BuildQuoteRows(list, {}).Rows.empty();
}

TMarketFlags MarketsShown(const TShowStockList& list) {
  TRowOptions waiting;
  waiting.Waiting = true;
  TMarketFlags shown{};
  // Neither header nor total rows are asked for; a header would count as AShare, its default
  // market.
  for (const TQuoteRow& row : BuildQuoteRows(list, waiting).Rows)
    shown[static_cast<size_t>(row.Market)] = true;
  return shown;
}

bool IsDefaultWatchList(const TShowStockList& list) {
  return list.StockList.size() == 2 && list.StockList[0]->RealStock6Num() == "000001" &&
         list.StockList[1]->RealStock6Num() == "399001";
}

int ClampToWorkArea(int pos, int areaStart, int areaSize, int windowSize) {
  // In an area from 0 to 1000, a window of 300 at 900 moves to 700; one of 1200 gets -200 here and
  // 10 below, so the order of the two steps matters.
  int p = std::min(pos, areaStart + areaSize - windowSize);
  return std::max(p, areaStart + 10);
}
