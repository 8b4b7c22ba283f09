#include "app/QuoteView.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "app/MarketState.h"
#include "quotes/StockInfo.h"

const TColumnTexts& ColumnHeaders() {
  static const TColumnTexts headers = {" 代码 ", " 名称 ", " 当前价 ", "  涨跌幅 "};
  return headers;
}

TColumnTexts ComposeColumnTexts(const TShowStockList& list, bool showHead) {
  TColumnTexts t;
  if (showHead) t = ColumnHeaders();
  auto sep = [](const std::string& s, const char* first, const char* next) {
    return s.empty() ? std::string(first) : std::string(kColumnBreak) + next;
  };
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item) || !item->GetResult) continue;
    t[Col_Code] += sep(t[Col_Code], " ", " ") + item->DisplayCode() + " ";
    t[Col_Name] += sep(t[Col_Name], " ", " ") + item->DisplayName() +
                   (item->AlertFiredToday ? kAlertMark : "") + " ";
    t[Col_Price] += sep(t[Col_Price], " ", " ") + item->CurPrice + " ";
    t[Col_ZF] += sep(t[Col_ZF], "  ", "  ") + item->CurOver + "% ";
  }
  return t;
}

TColumnTexts ComposeWaitingTexts(const TShowStockList& list, bool showHead) {
  TColumnTexts t;
  if (showHead) t = ColumnHeaders();
  auto sep = [](const std::string& s, const char* first, const char* next) {
    return s.empty() ? std::string(first) : std::string(kColumnBreak) + next;
  };
  int shown = 0;
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item)) continue;
    if (shown++ == MaxShowStockCount) break;
    t[Col_Code] += sep(t[Col_Code], " ", " ") + item->DisplayCode() + " ";
    t[Col_Name] += sep(t[Col_Name], " ", " ") + item->DisplayName() + " ";
    t[Col_Price] += sep(t[Col_Price], " ", " ") + (item->GetResult ? item->CurPrice : "--") + " ";
    t[Col_ZF] += sep(t[Col_ZF], "  ", "  ") + (item->GetResult ? item->CurOver + "%" : "--") + " ";
  }
  return t;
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

std::vector<uint32_t> ComposeRowColors(const TShowStockList& list, bool showHead, int choice) {
  std::vector<uint32_t> colors;
  if (choice != UpDown_RedUp && choice != UpDown_GreenUp) return colors;
  if (showHead) colors.push_back(0);
  for (const auto& item : list.StockList)
    if (list.Shows(*item) && item->GetResult)
      colors.push_back(UpDownColorFor(choice, item->CurOver));
  return colors;
}

bool RefreshIntervalPassed(bool noticeMode, uint32_t nowTick, uint32_t lastGetTime,
                           int refreshTime) {
  if (noticeMode) return false;
  const uint32_t elapsed = nowTick - lastGetTime;  // wraps like the tick count
  return elapsed >= static_cast<uint32_t>(refreshTime) * 1000u;
}

bool ShouldRefresh(bool noticeMode, uint32_t nowTick, uint32_t lastGetTime, int refreshTime,
                   const TLocalTime& now, bool closedDay) {
  return RefreshIntervalPassed(noticeMode, nowTick, lastGetTime, refreshTime) && !closedDay &&
         InRefreshHours(MarketHoursOn(TMarket::AShare), now.Hour * 100 + now.Min, lastGetTime != 0);
}

std::vector<bool> ComposeDimmedRows(const TShowStockList& list, bool showHead, bool haveQuotes,
                                    const TMarketFlags& open) {
  std::vector<bool> dimmed;
  if (showHead) dimmed.push_back(std::find(open.begin(), open.end(), true) == open.end());
  int shown = 0;
  for (const auto& item : list.StockList) {
    if (!list.Shows(*item) || (haveQuotes && !item->GetResult)) continue;
    if (!haveQuotes && shown++ == MaxShowStockCount) break;
    dimmed.push_back(!open[static_cast<size_t>(MarketOfStockNum(item->StockNum))]);
  }
  return dimmed;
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
