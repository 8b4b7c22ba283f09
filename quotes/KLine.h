// The daily K-line of one security from Tencent's K-line service, at the minute-line
// service's address: one GET of "/appstock/app/fqkline/get?param=<code>,day,,,<N>,qfq" (the
// code as the minute line is asked for: "sh600519", "hk00700", "usAAPL.OQ"), a JSON answer
// with the last N trading days, forward-adjusted, as [date, open, close, high, low, volume]
// rows, the last the day in progress. The fields read are named with their sources in
// KLine.cpp.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

// One trading day. Date "YYYY-MM-DD" as the service gives it.
struct TDayBar {
  std::string Date;
  double Open = 0, Close = 0, High = 0, Low = 0;
  double Volume = 0;
};

struct TKLine {
  bool Ok = false;            // bars were read
  std::string Error;          // why not, when !Ok
  std::vector<TDayBar> Bars;  // oldest first, each day after the one before
};

// The days asked for, and the most bars an answer may have (an answer with more is no answer
// to the question).
inline constexpr int KLineDays = 120;
inline constexpr size_t MaxKLineBars = 1000;

// The query of the K-line of requestCode (a code MinuteRequestCode gives):
// "/appstock/app/fqkline/get?param=sh600519,day,,,120,qfq" (the code escaped for the query).
std::string KLineQuery(const std::string& requestCode, int days = KLineDays);

// Reads an answer for requestCode. Text larger than the minute line's limit, text that is not
// JSON (or nests deeper than TJsonUnit::MaxDepth), an answer without the code's rows, with
// more than MaxKLineBars of them or without a single well-formed one gives !Ok with the
// reason. Rows that are not a date and four positive finite prices with the high and the low
// around the open and the close, and a volume that is not negative, are skipped, and so is a
// row whose date is not after the one kept before it.
TKLine ParseKLineAnswer(const std::string& text, const std::string& requestCode);
